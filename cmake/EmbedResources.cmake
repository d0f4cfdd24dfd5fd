# howl_embed_resources(TARGET FILE...): compiles each file into TARGET as a text resource named
# after the file's stem (resources/AdsConfig.json -> "AdsConfig"), so the program finds it from any
# directory. Editing a file re-runs the configure step, which rewrites the generated source.
function(howl_embed_resources target)
  set(decls "")
  set(entries "")
  set(i 0)
  foreach(file IN LISTS ARGN)
    get_filename_component(stem "${file}" NAME_WE)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND decls "const unsigned char r${i}[] = {${bytes}0x00};\n")
    string(APPEND entries "    {\"${stem}\", reinterpret_cast<const char*>(r${i}), ${size}},\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
    math(EXPR i "${i} + 1")
  endforeach()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  file(CONFIGURE OUTPUT "${out}" CONTENT "// Generated from the resources folder; do not edit.
#include \"quintara/utils/ShippedResources.h\"

namespace quintara::detail {
namespace {
${decls}}  // namespace
const EmbeddedResource kEmbeddedResources[] = {
${entries}    {nullptr, nullptr, 0},
};
}  // namespace quintara::detail
")
  target_sources(${target} PRIVATE "${out}")
endfunction()
