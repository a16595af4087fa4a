#!/usr/bin/env bash
# Brings the English application dictionary (labservice/lang/res/langapp_en.xml)
# up to date with every text the station shows, as the developer export
# collects them from the whole window: the keys still used keep their place,
# new ones are appended (the text constants' first, in their tables' order),
# unused ones go. Then builds again and checks the result.
#   bash scripts/update-english-dictionary.sh
set -euo pipefail
cd "$(dirname "$0")/.."

test_name='Translations.EveryTextTheStationShowsIsAKeyOfTheEnglishPartsAndNoOther'
cmake --preset default >/dev/null
nice cmake --build --preset default -j 3 --target app_start_tests >/dev/null
LC_UPDATE_DICTIONARIES=1 QT_QPA_PLATFORM=offscreen ctest --preset default -R "^${test_name}\$" >/dev/null || true
# The new part is built in: build again, then the checks must pass.
nice cmake --build --preset default -j 3 --target app_start_tests labservice_lang_tests >/dev/null
QT_QPA_PLATFORM=offscreen ctest --preset default -R "^${test_name}\$|BuiltInDictionaries" --output-on-failure
git --no-pager diff --stat -- labservice/lang/res/langapp_en.xml
