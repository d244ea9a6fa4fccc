# The program's data files, generated at build time from data/ by the converters in tools/.
add_custom_target(korvant_data ALL)
