# The layers of the media-list library.
#
# XqVideoEditor is one shared library built from one object library per layer. Each layer
# compiles with only the include folders it may use: its own folders, the folders of the
# layers below it, and the public headers (include/) of those folders. An include that
# reaches upward (the model including a view header, an item including a loading dialog)
# therefore fails to compile. Upward calls go through hooks that the upper layer registers
# when the library loads (XqVideoModelItem::setWidgetFactory, XqConversionPrompts,
# XqDefaultPictures::setFiller).
#
# Sources are globbed per folder (not recursively): a new file joins the layer of its
# folder without a CMake edit. A public header include/<name>.h and a form forms/<name>.ui
# belong to the folder that holds <name>.cpp; a public header with no such source (the
# export header) is seen by every layer.
#
# Tests reach internal classes: they link the layers' object files through xq_internal
# instead of the shared library, whose internal symbols are hidden.

# Every folder that holds sources of the library.
set(XQ_LIBRARY_FOLDERS model model/items model/loading view conversion preview editing)

file(GLOB XQ_PUBLIC_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.h)
file(GLOB XQ_FORMS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/forms/*.ui)
set(XQ_LAYER_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/layers)

# The folder of XQ_LIBRARY_FOLDERS holding the source named like file, or "" when none does.
function(xq_owner_folder file out)
    get_filename_component(base ${file} NAME_WE)
    set(owner "")
    foreach(folder IN LISTS XQ_LIBRARY_FOLDERS)
        if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/${base}.cpp)
            set(owner ${folder})
        endif()
    endforeach()
    set(${out} "${owner}" PARENT_SCOPE)
endfunction()

# xq_add_layer(<name> FOLDERS <folder>... [SEES <folder>...]): the object library
# xq_<name> from the sources of FOLDERS, the public headers and forms that belong to them
# and the resource files in them. It may include the headers of FOLDERS and SEES and the
# public headers that belong to them. A layer without sources yet makes no target.
function(xq_add_layer name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;SEES" ${ARGN})
    set(target xq_${name})
    set(sources)
    set(include_dirs)
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
            ${PROJECT_SOURCE_DIR}/${folder}/*.h
            ${PROJECT_SOURCE_DIR}/${folder}/*.qrc)
        list(APPEND sources ${found})
    endforeach()
    foreach(folder IN LISTS ARG_FOLDERS ARG_SEES)
        list(APPEND include_dirs ${PROJECT_SOURCE_DIR}/${folder})
    endforeach()

    # The public headers the layer may see, each through a forwarding header in a folder
    # of the layer's own (include/ itself holds the headers of every layer).
    set(forward_dir ${XQ_LAYER_INCLUDE_ROOT}/${name})
    set(forwarded)
    foreach(header IN LISTS XQ_PUBLIC_HEADERS)
        xq_owner_folder(${header} owner)
        if(owner AND owner IN_LIST ARG_FOLDERS)
            list(APPEND sources ${header})
        endif()
        if(NOT owner OR owner IN_LIST ARG_FOLDERS OR owner IN_LIST ARG_SEES)
            get_filename_component(file ${header} NAME)
            file(RELATIVE_PATH relative ${forward_dir} ${header})
            file(CONFIGURE OUTPUT ${forward_dir}/${file}
                CONTENT "#include \"${relative}\"\n")
            list(APPEND forwarded ${forward_dir}/${file})
        endif()
    endforeach()
    # A header that left the layer's sight (moved, removed) loses its forwarder.
    file(GLOB previous ${forward_dir}/*.h)
    foreach(file IN LISTS previous)
        if(NOT file IN_LIST forwarded)
            file(REMOVE ${file})
        endif()
    endforeach()

    foreach(form IN LISTS XQ_FORMS)
        xq_owner_folder(${form} owner)
        if(owner AND owner IN_LIST ARG_FOLDERS)
            list(APPEND sources ${form})
        endif()
    endforeach()
    if(NOT sources)
        return()
    endif()

    add_library(${target} OBJECT ${sources})
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/forms)
    # The objects make up XqVideoEditor: what they mark for export is exported.
    target_compile_definitions(${target} PRIVATE XqVideoEditor_EXPORTS)
    target_include_directories(${target} PRIVATE ${include_dirs} ${forward_dir})
    target_link_libraries(${target}
        PUBLIC Hostkit MediaEngine Viewkit XqProfile Qt6::Widgets
        PRIVATE xq_build_options)
    set_property(GLOBAL APPEND PROPERTY XQ_LAYER_TARGETS ${target})
endfunction()

# Bottom first. The item tree and the model core depend on each other (the item base
# lives in the model core), but items never see loading, and no model code sees the view,
# conversion, preview or editing.
xq_add_layer(resources FOLDERS resources)
xq_add_layer(items FOLDERS model/items SEES model)
xq_add_layer(model FOLDERS model model/loading SEES model/items)
xq_add_layer(view FOLDERS view SEES model model/items model/loading)
xq_add_layer(conversion FOLDERS conversion SEES model model/items model/loading view)
xq_add_layer(preview FOLDERS preview SEES model model/items model/loading view)
xq_add_layer(editing FOLDERS editing SEES model model/items model/loading view preview)
get_property(XQ_LAYER_TARGETS GLOBAL PROPERTY XQ_LAYER_TARGETS)

xq_add_library(XqVideoEditor
    OBJECTS ${XQ_LAYER_TARGETS}
    PUBLIC_HEADERS include
    PUBLIC_LIBS Hostkit MediaEngine Viewkit XqProfile Qt6::Widgets)

# Tests and benchmarks reach the internal classes: they build the layers' objects into
# their own program, with every folder of the library on the include path.
add_library(xq_internal INTERFACE)
target_include_directories(xq_internal INTERFACE ${PROJECT_SOURCE_DIR}/include)
foreach(folder IN LISTS XQ_LIBRARY_FOLDERS)
    target_include_directories(xq_internal INTERFACE ${PROJECT_SOURCE_DIR}/${folder})
endforeach()
foreach(layer IN LISTS XQ_LAYER_TARGETS)
    target_sources(xq_internal INTERFACE $<TARGET_OBJECTS:${layer}>)
endforeach()
target_link_libraries(xq_internal INTERFACE Hostkit MediaEngine Viewkit XqProfile Qt6::Widgets)
