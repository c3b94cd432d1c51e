# The command-line tool's pure part: reading the command line and the texts
# it prints. The platform edges and the entry points are in Targets.cmake.
list(APPEND KADRIX_PORTABLE_SOURCES
  cli/CliArguments.cpp
  cli/CliTexts.cpp
  cli/CliProgress.cpp
  cli/PartTexts.cpp
  cli/JoinArguments.cpp
)
