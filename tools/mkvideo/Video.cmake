# morvane_video(<scene script> <output.avi> <list variable>)
# Renders the script with mkvideo into the output and appends the output to
# the list, for a target that depends on all videos. The script's pictures are
# found through the depfile mkvideo writes, so editing any of them renders the
# video again.
function(morvane_video scene output list)
  get_filename_component(scene ${scene} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(name ${output} NAME_WE)
  get_filename_component(folder ${output} DIRECTORY)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${name}.avi.d)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    # In sanitizer builds the tool runs too; the libraries' own leaks are not ours.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:mkvideo> ${scene} ${output} --depfile ${depfile}
    DEPENDS mkvideo ${scene}
    DEPFILE ${depfile}
    COMMENT "Rendering the tutorial video ${name}.avi"
    VERBATIM)
  set(${list} ${${list}} ${output} PARENT_SCOPE)
endfunction()
