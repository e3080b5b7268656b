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

# Convert: the README's samples, and a clip that is cut in the middle, go through the
# host's Convert two jobs at a time into MP4 (the host's default profile). Every sample
# converts, the cut clip fails alone and leaves nothing, and the outputs read back with
# the profile's codecs and the sources' lengths.
set(out_dir ${WORK_DIR}/converted)
set(samples ${WORK_DIR}/samples)
file(SIZE "${samples}/Sample Clip.mkv" clip_size)
math(EXPR half "${clip_size} / 2")
run(bash -c "head -c ${half} \"$1\" > \"$2\"" cut "${samples}/Sample Clip.mkv"
    "${WORK_DIR}/Broken Clip.mkv")
set(shot ${WORK_DIR}/convert.png)
execute_process(COMMAND ${WORK_DIR}/host/xqhost --timeout 300 --screenshot ${shot} --convert
        --output ${out_dir} --jobs 2
        "${samples}/Sample Video.mp4" "${samples}/Sample Clip.mkv" "${samples}/Sample Song.mp3"
        "${samples}/Sample Album.cue" "${WORK_DIR}/Broken Clip.mkv" "${samples}/Sample DVD"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 400)
message("${out}")
if(NOT rc EQUAL 0 OR NOT EXISTS ${shot})
    message(FATAL_ERROR "The host's conversion run failed (${rc}):\n${out}\n${err}")
endif()
# The DVD's first title converts as its three chapters (the host's answer), the second whole.
foreach(job "Sample Video.mp4" "Sample Clip.mkv" "Sample Song.mp3" "First Track"
        "Second Track" "Third Track" "Chapter_1_1" "Chapter_1_2" "Chapter_1_3" "Title_2")
    if(NOT out MATCHES "xqhost: job \"${job}\" Done: ")
        message(FATAL_ERROR "${job} was not converted:\n${out}\n${err}")
    endif()
endforeach()
if(NOT out MATCHES "xqhost: job \"Broken Clip.mkv\" Failed: [^\n]*truncated")
    message(FATAL_ERROR "The cut clip did not fail with its reason:\n${out}")
endif()
if(EXISTS "${out_dir}/Broken Clip.mp4")
    message(FATAL_ERROR "The failed job left its output behind")
endif()
file(GLOB left_over LIST_DIRECTORIES false "${out_dir}/.*")
if(left_over)
    message(FATAL_ERROR "Partial files are left in the output folder: ${left_over}")
endif()

# file;video codec;audio codec;length in seconds (0: not checked)
set(expected
    "Sample Video.mp4|h264|aac|8"
    "Sample Clip.mp4|h264|aac|5"
    "Sample Song.mp4|none|aac|6"
    "Second Track.mp4|none|aac|3"
    "Third Track.mp4|none|aac|3"
    "First Track.mp4|none|aac|3"
    "Sample DVD_Chapter_1_1.mp4|h264|aac|3"
    "Sample DVD_Chapter_1_2.mp4|h264|aac|3"
    "Sample DVD_Chapter_1_3.mp4|h264|aac|3"
    "Sample DVD_Title_2.mp4|h264|aac|4")
foreach(entry IN LISTS expected)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 video)
    list(GET fields 2 audio)
    list(GET fields 3 length)
    execute_process(COMMAND ${WORK_DIR}/build/consumer --probe "${out_dir}/${name}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE probed ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL 0 OR NOT probed MATCHES "video=${video}( size=[0-9x]+)? audio=${audio}")
        message(FATAL_ERROR "${name} does not read back as ${video}/${audio}:\n${probed}${err}")
    endif()
    string(REGEX MATCH "duration=([0-9.]+)" found "${probed}")
    set(seconds ${CMAKE_MATCH_1})
    if(length GREATER 0)
        math(EXPR low "${length} * 100 - 30")
        math(EXPR high "${length} * 100 + 30")
        string(REPLACE "." "" hundredths "${seconds}")
        if(hundredths LESS low OR hundredths GREATER high)
            message(FATAL_ERROR "${name} lasts ${seconds} s, not ${length} s")
        endif()
    endif()
    message("${probed}")
endforeach()

# Converting again into the same folder keeps the files there: the new output gets a new
# name, and the first one is untouched.
file(SHA256 "${out_dir}/Sample Song.mp4" before)
execute_process(COMMAND ${WORK_DIR}/host/xqhost --timeout 120 --screenshot ${WORK_DIR}/again.png
        --convert --output ${out_dir} "${samples}/Sample Song.mp3"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 200)
if(NOT rc EQUAL 0 OR NOT out MATCHES "xqhost: job \"Sample Song.mp3\" Done: [^\n]*Sample Song\\(1\\).mp4")
    message(FATAL_ERROR "Converting again did not keep the first output (${rc}):\n${out}\n${err}")
endif()
file(SHA256 "${out_dir}/Sample Song.mp4" after)
if(NOT before STREQUAL after)
    message(FATAL_ERROR "Converting again changed the earlier output")
endif()
