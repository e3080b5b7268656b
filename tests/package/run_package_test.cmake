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

# Help and version need no window: they work where there is no display at all.
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    --unset=QT_QPA_PLATFORM)
execute_process(COMMAND ${no_display} ${WORK_DIR}/host/xqhost --help
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Usage: [^\n]*xqhost" OR NOT out MATCHES "--screenshot")
    message(FATAL_ERROR "xqhost --help without a display failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${no_display} ${WORK_DIR}/host/xqhost --version
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 0 OR NOT out MATCHES "xqhost [0-9]+\\.[0-9]+\\.[0-9]+")
    message(FATAL_ERROR "xqhost --version without a display failed (${rc}):\n${out}\n${err}")
endif()
# Without a display the window is not tried: the host says what to do instead.
execute_process(COMMAND ${no_display} ${WORK_DIR}/host/xqhost
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no display" OR NOT err MATCHES "--screenshot")
    message(FATAL_ERROR "xqhost without a display did not say so (${rc}):\n${out}\n${err}")
endif()

# A screenshot ends as soon as the add run is over, even when it lists nothing (a
# missing file, a FIFO, a device): well before its own two-minute timeout.
file(REMOVE ${WORK_DIR}/fifo.mp4)
run(mkfifo ${WORK_DIR}/fifo.mp4)
execute_process(COMMAND ${WORK_DIR}/host/xqhost --timeout 120 --screenshot ${WORK_DIR}/none.png
        ${WORK_DIR}/missing.mp4 ${WORK_DIR}/fifo.mp4 /dev/null
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out MATCHES "xqhost: 0 row\\(s\\), screenshot [^\n]* written")
    message(FATAL_ERROR "The screenshot of a run that added nothing failed (${rc}):\n${out}\n${err}")
endif()

# "--" ends the options: a file whose name starts with a dash is added.
file(MAKE_DIRECTORY ${WORK_DIR}/dash)
file(COPY_FILE "${WORK_DIR}/samples/Sample Video.mp4" ${WORK_DIR}/dash/-clip.mp4)
execute_process(COMMAND ${WORK_DIR}/host/xqhost --screenshot ${WORK_DIR}/dash.png -- -clip.mp4
    WORKING_DIRECTORY ${WORK_DIR}/dash
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out MATCHES "xqhost: 1 row\\(s\\), screenshot")
    message(FATAL_ERROR "The host did not add -clip.mp4 after --:\n${out}\n${err}")
endif()
