OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in FEET  
Reserved 3
0,2,255,Route été,1,0,2,8421376,0
12

  52.100000,   5.100000,1, 328.1,39307.3279977, 13-août-07, 07:52:19
52.2,5.2,0,-777
  52.300000,   5.300000,0, 12
