# A table as kavro_check_layers() writes it, for two layers where `top` uses `base`: the
# fixture's files break it three times, and a file of the fixture belongs to no layer; the
# check must say so each time.
set(KAVRO_LAYERS "base;top")
set(KAVRO_UNCLAIMED "${CMAKE_CURRENT_LIST_DIR}/fixture/stray/Stray.h")
set(KAVRO_LAYER_base_FILES "${CMAKE_CURRENT_LIST_DIR}/fixture/base/Base.h")
set(KAVRO_LAYER_base_HEADER_OK "base")
set(KAVRO_LAYER_base_SOURCE_OK "base")
set(KAVRO_LAYER_top_FILES "${CMAKE_CURRENT_LIST_DIR}/fixture/top/Top.h;${CMAKE_CURRENT_LIST_DIR}/fixture/top/Top.cpp")
set(KAVRO_LAYER_top_HEADER_OK "top;base")
set(KAVRO_LAYER_top_SOURCE_OK "top;base")
set("KAVRO_OWNER_base/Base.h" base)
set("KAVRO_OWNER_top/Top.h" top)
