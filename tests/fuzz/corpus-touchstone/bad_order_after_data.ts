[Version] 2.0
# GHz S MA R 50
[Number of Ports] 2
[Two-Port Data Order] 12_21
[Number of Frequencies] 2
[Reference]
50 75
[Network Data]
1 0.5 10 0.1 -20 0.2 30 0.3 40
[Two-Port Data Order] 21_12
2 0.5 10 0.1 -20 0.2 30 0.3 40
