OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,x,1
0
51.5,0.1,1,100
51.6,0.2,0,200
51.7,0.3,1,300
51.8,0.4,0,400
