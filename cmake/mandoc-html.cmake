# Renders a manual page as HTML with mandoc, at build time:
#   cmake -DMANDOC=mandoc -DIN=page.1 -DOUT=page.1.html -P mandoc-html.cmake
# A failed run leaves no output behind, so that the next build tries again.
execute_process(COMMAND ${MANDOC} -Thtml ${IN} OUTPUT_FILE ${OUT}.new
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "mandoc -Thtml ${IN} failed: ${status}")
endif()
file(RENAME ${OUT}.new ${OUT})
