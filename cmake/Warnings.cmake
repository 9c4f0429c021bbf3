# Warnings for every target of ours.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
  -Wno-missing-field-initializers)  # designated initializers leave the rest defaulted
