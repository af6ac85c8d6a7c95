[Version] 2.0
# MHz S RI R 50
[Number of Ports] 1
[Number of Frequencies] 2
[Network Data]
1 0.5 0
2 0.25 -0.25
[End]
