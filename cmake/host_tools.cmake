# The build-time tools of a cross build, built natively in a project of their own from the same
# sources (TARN_HOST_TOOLS_ONLY) and imported under their usual target names.
include(ExternalProject)
set(host_tools_dir ${CMAKE_BINARY_DIR}/host-tools)
set(host_fontgen ${host_tools_dir}/tools/fontgen)
set(host_make_demo_save ${host_tools_dir}/tools/make_demo_save)
set(host_helpgen ${host_tools_dir}/tools/helpgen)
set(host_icongen ${host_tools_dir}/tools/icongen)
set(host_completiongen ${host_tools_dir}/tools/completiongen)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_tools_dir}
  CMAKE_ARGS -DTARN_HOST_TOOLS_ONLY=ON -DCMAKE_BUILD_TYPE=Release
    -DTARN_WARNINGS_AS_ERRORS=${TARN_WARNINGS_AS_ERRORS}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools_dir} --target fontgen make_demo_save helpgen icongen
    completiongen
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${host_fontgen} ${host_make_demo_save} ${host_helpgen} ${host_icongen}
    ${host_completiongen})
foreach(tool fontgen make_demo_save helpgen icongen completiongen)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${host_${tool}})
endforeach()
