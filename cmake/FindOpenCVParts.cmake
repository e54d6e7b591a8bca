# Debian splits OpenCV per module and ships the CMake package file only with the
# full libopencv-dev; we use three modules, so we find them directly.
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(opencv INTERFACE IMPORTED GLOBAL)
target_include_directories(opencv INTERFACE ${OpenCV_INCLUDE_DIR})
foreach(module core imgproc imgcodecs)
  find_library(OpenCV_${module}_LIBRARY opencv_${module} REQUIRED)
  target_link_libraries(opencv INTERFACE ${OpenCV_${module}_LIBRARY})
endforeach()
