G21 ; millimeters
G90 ; absolute coordinate
G17 ; XY plane
G94 ; units per minute feed rate mode


; Go to zero location
F10000
; Create polygon element
G1 X10  Y380
G1 X30  Y380
G1 X30  Y360
G1 X10  Y380

G0 X574 Y400
M02
