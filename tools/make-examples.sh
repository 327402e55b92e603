#!/usr/bin/env bash
# Makes the demo game folder examples/Quorvath: a few savegame scripts (CR LF line ends),
# backups and slot pictures (24-bit BMP, drawn with ImageMagick). Run from the repository
# root; the result is committed, so this only needs running when the demo changes.
set -euo pipefail
save=examples/Quorvath/Run/save
rm -rf examples/Quorvath
mkdir -p "$save"

# script <file> <time> <objective> <char> <x y z> <dir> <maxenergy> <energy> <artefacts> <canfly> <letter> <island x y z> <island dir>
script() {
    local file=$1
    {
        echo '; Quorvath savegame'
        echo ".settimeofday $2"
        echo ".addcookie \"__objective\" \"$3\""
        echo '.addcookie "__visited_harbour" "1"'
        echo '.setweather "clear" 0.250000'
        echo ".createandselvehiclewithname \"char_$4\" \"$4.mdl\""
        echo ".setposition $5"
        echo ".setdirection 0.000000 $6 0.000000"
        echo ".setmaxenergy $7"
        echo ".setenergy $8"
        echo ".setmaxartefacts $9"
        echo ".setcanfly ${10}"
        echo ".setattachslottarget 0 \"backpack_${11}\""
        echo '.additem "torch" 3'
        echo '.additem "rope, long" 1'
        echo '.createandselvehiclewithname "first_island" "island_north.mdl"'
        echo ".setposition ${12}"
        echo ".setdirection 0.000000 ${13} 0.000000"
        echo '.createandselvehiclewithname "boat_1" "boat.mdl"'
        echo '.setposition 15.000000 0.000000 -20.000000'
        echo '.setdirection 0.000000 3.141593 0.000000'
        echo '.setcamera "follow" 12.000000'
    } | sed 's/$/\r/' >"$save/$file"
}

# picture <file> <sky> <ground> <label>
picture() {
    convert -size 96x72 "gradient:$2-$3" -fill '#f0e0a0' -draw 'circle 70,16 76,16' \
        -fill '#203020' -draw 'polygon 0,72 30,40 55,58 80,35 96,50 96,72' \
        -fill white -stroke black -strokewidth 1 -pointsize 20 -gravity northwest -annotate +6+4 "$4" \
        "BMP3:$save/$1"
}

script Slot1.n 8.250000 "Reach the old lighthouse" goliath "1234.567890 -56.250000 7.000000" -0.707107 \
    100.000000 87.500000 6 false g "5000.000000 120.000000 -3000.000000" 1.570796
script Slot1.bak 7.000000 "Talk to the harbour master" goliath "1200.000000 -50.000000 0.000000" 0.000000 \
    100.000000 100.000000 6 false g "5000.000000 120.000000 -3000.000000" 1.570796
script Slot2.n 21.750000 "Find the lost artefact in the northern caves" john "-310.500000 12.000000 88.125000" 2.356194 \
    150.000000 42.000000 8 true j "4800.000000 118.000000 -2950.000000" 1.500000
script Slot3.n 12.000000 "Bring the rope to Susie" susie "0.000000 0.000000 0.000000" 0.000000 \
    80.000000 80.000000 4 false s "5000.000000 120.000000 -3000.000000" 1.570796
script Slot5.bak 17.500000 "Escape from the storm" john "77.000000 -3.500000 12.750000" 0.785398 \
    120.000000 15.000000 10 true s "5100.000000 121.000000 -3100.000000" 1.600000
script Slot10.n 6.000000 "Climb the volcano" goliath "950.000000 310.000000 -12.000000" -1.570796 \
    200.000000 199.000000 12 true g "5200.000000 125.000000 -3200.000000" 1.650000
script Quicksave.n 23.500000 "Sleep until dawn" susie "14.000000 1.000000 -19.000000" 3.141593 \
    90.000000 45.000000 5 false j "5000.000000 120.000000 -3000.000000" 1.570796

picture Slot1.bmp '#7ab8e8' '#d8c890' 1
picture Slot2.bmp '#102040' '#405070' 2
picture Slot5.bmp '#505860' '#283038' 5
picture Slot10.bmp '#e89050' '#803020' 10
picture Quicksave.bmp '#203060' '#000010' Q
