; Automated area scan: the helper program that sweeps an A2 board
; (594 x 420 mm) once, in 4 rows along X, one in each quarter of its
; height, so that the camera sees every part of the board.
; Work origin: the board's lower left corner.
G21 ; millimetres
G90 ; absolute coordinates
G94 ; feed in mm/min
G1 F3000 X0 Y52.5 ; to the start of the first row
G1 F1500 X594 Y52.5
G1 F3000 X594 Y157.5
G1 F1500 X0 Y157.5
G1 F3000 X0 Y262.5
G1 F1500 X594 Y262.5
G1 F3000 X594 Y367.5
G1 F1500 X0 Y367.5
G1 F3000 X0 Y0 ; back to the origin
M2
