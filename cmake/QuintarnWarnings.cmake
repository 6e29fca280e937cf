# Warnings and sanitizers go through an interface target that every project target links,
# so nobody overwrites CMAKE_CXX_FLAGS.
add_library(quintarn_options INTERFACE)
target_compile_options(quintarn_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor>)
if(QUINTARN_WERROR)
  target_compile_options(quintarn_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
endif()
if(QUINTARN_SANITIZE)
  target_compile_options(quintarn_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(quintarn_options INTERFACE -fsanitize=address,undefined)
  # GCC 12 with the sanitizers' instrumentation reports a std::optional<std::string> inside
  # std::function as maybe-uninitialized where the normal build sees it set (a known false
  # positive of that pairing); the normal build keeps the warning.
  target_compile_options(quintarn_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wno-maybe-uninitialized>)
endif()

# Puts an executable into the program folder (build/bin), beside Images/.
function(quintarn_program_folder target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUINTARN_PROGRAM_FOLDER})
  install(TARGETS ${target} RUNTIME DESTINATION ${QUINTARN_INSTALL_FOLDER})
endfunction()
