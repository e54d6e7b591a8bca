# Debian splits OpenCV per module and ships the CMake package file only with the
# full libopencv-dev; we use three modules, so we find them directly.
# The program links core and imgproc only: the picture decoders (imgcodecs) pull in
# over a hundred libraries (raster, PDF, video codecs) that would be mapped and
# relocated at every start, about 30 MB resident, for a feature used rarely. The
# trace loads them when it first decodes a picture (OPENCV_CODECS_LIBRARY).
find_path(OpenCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(opencv INTERFACE IMPORTED GLOBAL)
target_include_directories(opencv INTERFACE ${OpenCV_INCLUDE_DIR})
foreach(module core imgproc)
  find_library(OpenCV_${module}_LIBRARY opencv_${module} REQUIRED)
  target_link_libraries(opencv INTERFACE ${OpenCV_${module}_LIBRARY})
endforeach()
# For code that writes pictures itself (tests, benchmarks).
find_library(OpenCV_imgcodecs_LIBRARY opencv_imgcodecs REQUIRED)
add_library(opencv_codecs INTERFACE IMPORTED GLOBAL)
target_link_libraries(opencv_codecs INTERFACE opencv ${OpenCV_imgcodecs_LIBRARY})
# The file name the run-time loader finds without the development symlink.
get_filename_component(OpenCV_imgcodecs_REAL ${OpenCV_imgcodecs_LIBRARY} REALPATH)
get_filename_component(OPENCV_CODECS_LIBRARY ${OpenCV_imgcodecs_REAL} NAME)
