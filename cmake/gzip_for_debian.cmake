# kova_gzip_for_debian(template output [compressed]): configures template (@VAR@) into output
# and compresses it as Debian wants documentation (gzip -9, no name or time stored) into
# compressed, output + ".gz" by default. Runs when CMake configures, which it does again
# whenever the template changes.
find_program(KOVA_GZIP gzip REQUIRED)
function(kova_gzip_for_debian template output)
  set(compressed ${output}.gz)
  if(ARGC GREATER 2)
    set(compressed ${ARGV2})
  endif()
  configure_file(${template} ${output} @ONLY)
  execute_process(COMMAND ${KOVA_GZIP} -9n -c ${output} OUTPUT_FILE ${compressed}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${output}: ${failed}")
  endif()
endfunction()
