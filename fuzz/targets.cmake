# The fuzz targets: each is fuzz/<name>.cpp, built as fuzz_<name>, with its seeds made from the
# program's own files (DATA/: the build's data folder, DEMO/: the demo season, BLANK_ADR: an
# address file of blanks, SRC/: the source tree, for the seeds kept in fuzz/seeds). A new loader
# joins with one line here and its source file.
set(KORVANT_FUZZ_TARGETS
  "season|DEMO/EICHEN.STL"
  "lineup|DEMO/EICHEN.AUF"
  "address|BLANK_ADR"
  "schedule|BLANK_ADR"
  "windat|DATA/WINDAT.WD1"
  "help|DATA/korvant.hlp"
  "icons|DATA/icon1"
  "font|DATA/SSATZ17.SFT"
  "driver|DATA/NADEL24.PRN"
  "letter|DATA/handbuch.txt"
  "manual|DATA/handbuch.txt"
  "vprint|DATA/NADEL24.PRN|DATA/LASER.PRN"
  "import_csv|SRC/fuzz/seeds/kader.csv|SRC/fuzz/seeds/mitglieder.csv"
  "import_vcard|SRC/fuzz/seeds/mitglieder.vcf"
)
