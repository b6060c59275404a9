# Sourced by test.sh and bench/ingest.sh: pin_fonts DIR points fontconfig at
# the DejaVu fonts only, with its cache in DIR, so glyph metrics are the same
# on every machine.
pin_fonts() {
  cat > "$1/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>$1/fontcache</cachedir></fontconfig>
CONF
  export FONTCONFIG_FILE=$1/fonts.conf
}
