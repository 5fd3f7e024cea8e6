# Warnings for our own targets: pelmora_warnings(target)
function(pelmora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
