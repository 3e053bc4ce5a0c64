G21 ; millimeters
G90 ; absolute coordinate
G17 ; XY plane
G94 ; units per minute feed rate mode


; Go to zero location
F10000
; Create polygon element
G1 X0  Y400
G1 X5  Y400
G1 X5  Y390
G1 X0  Y400

; Create polygon element
G1 X10  Y400
G1 X15  Y397.5
G1 X20  Y400
G1 X10  Y400

G0 X574 Y400
M02
