# The build's side of the layers (cmake/layers.txt): a library compiles with one include folder
# of its own, build/layers/FOLDER, which holds links to its own source folder and to those it may
# see and nothing else, so that an include of a folder above it or beside it is not found, in
# either form ("..." or <...>). Every header of the folder is also compiled alone with that
# include folder (FOLDER_headers), so that one which only a higher layer includes is held to its
# own layer too.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/layers.txt tarn_layer_lines REGEX "^[a-z0-9_/]+:")

function(tarn_layer target folder)
  set(seen)
  foreach(line IN LISTS tarn_layer_lines)
    if(line MATCHES "^${folder}:(.*)$")
      separate_arguments(seen UNIX_COMMAND "${CMAKE_MATCH_1}")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${folder} has no line in cmake/layers.txt")
  endif()
  list(APPEND seen ${folder})
  # Named by what it sees, so that a changed line gets a new folder rather than stale links.
  string(MD5 digest "${seen}")
  string(SUBSTRING ${digest} 0 8 digest)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder}-${digest})
  foreach(path IN LISTS seen)
    # A folder inside another seen one comes with it (formats/containers with formats).
    set(covered FALSE)
    foreach(other IN LISTS seen)
      string(FIND "${path}" "${other}/" at)
      if(at EQUAL 0)
        set(covered TRUE)
      endif()
    endforeach()
    if(NOT covered AND NOT IS_SYMLINK ${root}/${path})
      get_filename_component(parent ${root}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
  tarn_layer_headers(${target} ${folder} ${root})
endfunction()

# The headers of `folder`, each compiled alone in the layer `root`, once for the folder (target
# FOLDER_headers, / as _), with the usage requirements of its first library (the JSON library's
# headers); what that library takes privately and its headers need is added to FOLDER_headers.
function(tarn_layer_headers target folder root)
  string(MAKE_C_IDENTIFIER "${folder}" name)
  get_property(done GLOBAL PROPERTY tarn_layer_headers_${name})
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY tarn_layer_headers_${name} TRUE)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  set(sources)
  foreach(header IN LISTS headers)
    set(source ${CMAKE_BINARY_DIR}/layers/headers/${header}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  if(sources)
    add_library(${name}_headers OBJECT ${sources})
    target_include_directories(${name}_headers PRIVATE ${root})
    target_link_libraries(${name}_headers PRIVATE ${target})
  endif()
endfunction()
