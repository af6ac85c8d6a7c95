[Version] 2.0
# MHz Z RI R 50
[Number of Ports] 2
[Two-Port Data Order] 21_12
[Number of Frequencies] 1
[Matrix Format] Lower
[Network Data]
1 50 0
 10 0 60 0
[End]
