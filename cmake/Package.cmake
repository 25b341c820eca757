# The Debian package (make package): the installation under /usr, with the
# dependencies that dpkg-shlibdeps finds in the executables and the Qt plugins that
# Qt loads at run time, which no executable links.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME miramo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ミラモ developers")
set(CPACK_PACKAGE_CONTACT "${MIRAMO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "palindrome (kaibun) maker for Japanese kana")
set(CPACK_PACKAGE_DESCRIPTION
"ミラモ makes Japanese palindromes (回文): type half of a phrase in hiragana or
katakana, and it mirrors the half into four candidate palindromes, greying out
those that break the kana rules. For a chosen candidate it lists every variant
that differs only in voicing marks, small kana or お and を, and every way of
filling a blank letter. Palindromes are recorded with their date in a CSV file
that has its own editor; side tools list short palindrome parts.

The command miramo-cli puts the same engine on the command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MIRAMO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MIRAMO_PROJECT_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plugins: the X11 and Wayland platform integration, and the SVG icon engine
# that draws the program's icon; Qt's Japanese texts (buttons, file dialogs); the word
# list (EDICT) that tells common words and their usual writing when reading, and the
# kanji list (KANJIDIC) that reads a kanji outside the dictionary's words.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n, edict, kanjidic")
# The fonts the windows ask for; native Wayland windows; the Documents folder; the
# dictionary that ranks the variants by real words; the model of word sequences (a
# word trigram model, read from its package's files at run time; the trie library
# that reads its keys, libmarisa0, comes in through the libraries the programs link).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk, qt6-wayland, xdg-user-dirs, mecab-naist-jdic, libkkc-data")
# Japanese input: fcitx5 with Mozc and its Qt 6 module, or IBus with Mozc.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-mozc, fcitx5-frontend-qt6, ibus-mozc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
