# CUETRAIL_SANITIZER=address (AddressSanitizer with UndefinedBehaviorSanitizer),
# thread (ThreadSanitizer) or fuzzer (libFuzzer coverage with AddressSanitizer
# and UndefinedBehaviorSanitizer, clang only) instruments every target of the build.
set (CUETRAIL_SANITIZER "" CACHE STRING "Sanitizer build: empty, address, thread or fuzzer")

if (CUETRAIL_SANITIZER STREQUAL "address")
    add_compile_options (-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (CUETRAIL_SANITIZER STREQUAL "thread")
    add_compile_options (-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options (-fsanitize=thread)
elseif (CUETRAIL_SANITIZER STREQUAL "fuzzer")
    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options (-fsanitize=address,undefined)
elseif (NOT CUETRAIL_SANITIZER STREQUAL "")
    message (FATAL_ERROR "CUETRAIL_SANITIZER must be empty, address, thread or fuzzer")
endif()
