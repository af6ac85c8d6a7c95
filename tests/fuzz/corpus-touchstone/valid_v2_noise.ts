[Version] 2.0
# GHz S MA R 50
[Number of Ports] 2
[Two-Port Data Order] 21_12
[Number of Frequencies] 2
[Number of Noise Frequencies] 3
[Reference] 50 25
[Network Data]
2 .95 -26 3.57 157 .04 76 .66 -14
22 .60 -144 1.30 40 .14 40 .56 -85
[Noise Data]
1.123456789012 -0.02 .64 69 19.3
4 .7 1 -270 0
30 2.7 .46 -33 1e5
[End]
