[Version] 2.0
# MHz S RI R 50
[Number of Ports] 1
[Number of Frequencies] 3
[Network Data]
1 0.1 0.2
2 0.1 0.2
[Number of Ports] 2
3 0.3 0.4
[End]
