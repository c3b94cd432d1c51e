list(APPEND KADRIX_PROGRAM_SOURCES
  resources/KadrixV2.rc
)
