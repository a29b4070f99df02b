! TEMPLATE.ML - a meal summary for Larderon's template listings.
! Lines beginning with ! are directives or comments and are not printed;
! see "OUTPUT BY TEMPLATE" in the manual for the markers and JUSTIFY.
!JUSTIFY NONE
================================================================================
MEAL: &NAME    Category: &CATEGORY    Servings: &SV
&COMMENT
!JUSTIFY TRUE
!SKIP EMPTY
 &QTY01 &MS01 &INGRED01       &QTY11 &MS11 &INGRED11
 &QTY02 &MS02 &INGRED02       &QTY12 &MS12 &INGRED12
 &QTY03 &MS03 &INGRED03       &QTY13 &MS13 &INGRED13
 &QTY04 &MS04 &INGRED04       &QTY14 &MS14 &INGRED14
 &QTY05 &MS05 &INGRED05       &QTY15 &MS15 &INGRED15
 &QTY06 &MS06 &INGRED06       &QTY16 &MS16 &INGRED16
 &QTY07 &MS07 &INGRED07       &QTY17 &MS17 &INGRED17
 &QTY08 &MS08 &INGRED08       &QTY18 &MS18 &INGRED18
 &QTY09 &MS09 &INGRED09       &QTY19 &MS19 &INGRED19
 &QTY10 &MS10 &INGRED10       &QTY20 &MS20 &INGRED20
!KEEP EMPTY
!JUSTIFY RIGHT
Per serving: &CAL calories, fat &__FAT g (&%F%), protein &_PROT g
             carbohydrate &_CARB g, sodium &SODIU mg, cholesterol &_CHOL mg
             fiber &FIBER g
Exchanges:   milk &X_MILK  bread &XBREAD  vegetable &XVEGIE  fruit &XFRUIT
             fat &X__FAT  lean meat &XLOFAT  medium &XMDFAT  high-fat &XHIFAT
Cost of all servings: $&COST
