# Turns every data/*.json into a string constant of one generated source, so the game carries
# its tables inside the executable and never looks them up by path.
file(GLOB files ${DATA_DIR}/*.json)
list(SORT files)
set(body "// Generated from data/*.json at configure time.\n#include \"content/EmbeddedData.h\"\n\nnamespace content {\n\nconst std::vector<EmbeddedFile>& EmbeddedDataFiles() {\n    static const std::vector<EmbeddedFile> files = {\n")
foreach(f ${files})
    get_filename_component(name ${f} NAME_WE)
    file(READ ${f} text)
    set(body "${body}        {\"${name}\", R\"MARROWDATA(${text})MARROWDATA\"},\n")
endforeach()
set(body "${body}    };\n    return files;\n}\n\n}  // namespace content\n")
include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)
write_if_changed(${OUT} "${body}")
