file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
# Programs linked against sanitized libraries must carry the same runtime.
set(extra)
if(SANITIZE)
    list(APPEND extra "-DCMAKE_CXX_FLAGS=-fsanitize=${SANITIZE}"
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=${SANITIZE}")
endif()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "Failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    message("${out}")
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=RelWithDebInfo ${extra})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)

# The example host, built the same way against the installed package, adds
# generated samples and renders its window.
run(${CMAKE_COMMAND} -S ${HOST_DIR} -B ${WORK_DIR}/host -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=RelWithDebInfo ${extra})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/host)
run(bash ${SAMPLES_SCRIPT} ${WORK_DIR}/samples)
set(shot ${WORK_DIR}/host-screenshot.png)
execute_process(COMMAND ${WORK_DIR}/host/xqhost --timeout 60 --screenshot ${shot}
        "${WORK_DIR}/samples/Sample Video.mp4" "${WORK_DIR}/samples/Sample Clip.mkv"
        "${WORK_DIR}/samples/Sample Song.mp3" "${WORK_DIR}/samples/Sample Album.cue"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
message("${out}")
if(NOT rc EQUAL 0 OR NOT EXISTS ${shot})
    message(FATAL_ERROR "The host's screenshot failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "xqhost: 4 row\\(s\\), screenshot")
    message(FATAL_ERROR "The host did not list the four samples:\n${out}")
endif()
