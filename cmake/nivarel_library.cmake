include(GenerateExportHeader)

# nivarel_add_library(<name> <output name> [sources...])
# Declares a shared library with the alias Nivarel::<name> and an export header
# <name>/<name>_export.h (macro <NAME>_EXPORT) in the build tree; installed into lib/.
function(nivarel_add_library name output)
  add_library(${name} SHARED ${ARGN})
  add_library(Nivarel::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${output})
  set(export_dir ${CMAKE_BINARY_DIR}/exports)
  generate_export_header(${name}
    BASE_NAME ${name}
    EXPORT_FILE_NAME ${export_dir}/${name}/${name}_export.h)
  target_include_directories(${name} PUBLIC ${export_dir})
  install(TARGETS ${name} LIBRARY DESTINATION lib)
  set_property(GLOBAL APPEND PROPERTY NIVAREL_INSTALLED_TARGETS ${name})
endfunction()
