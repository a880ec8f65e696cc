add_library(tabulor_warnings INTERFACE)
target_compile_options(tabulor_warnings INTERFACE
  -Wall -Wextra -Wconversion -Wsign-conversion -Wshadow
  $<$<BOOL:${TABULOR_WERROR}>:-Werror>)
