# Makes the Wine prefix that the tests of a Windows build run in, once and
# quietly: on first use Wine says that it made the prefix and warns about
# the 32-bit part that a 64-bit Wine lacks, which goes to a log instead of
# the test log.
#   cmake -DWINE=wine -DPREFIX=dir -DSTAMP=file -P wine-prefix.cmake
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
execute_process(COMMAND ${WINE} wineboot --init
                OUTPUT_FILE ${PREFIX}.log ERROR_FILE ${PREFIX}.log
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(READ ${PREFIX}.log log)
  message(FATAL_ERROR "wineboot failed (${status}):\n${log}")
endif()
file(TOUCH ${STAMP})
