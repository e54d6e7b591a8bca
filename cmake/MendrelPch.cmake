# Precompiled headers: the Qt and GoogleTest headers that most files of the
# program's libraries and of the tests include are parsed once per library,
# and once for all tests, instead of once per file.
#   mendrel_precompile(target QT_CORE|QT_WIDGETS|TEST)
# The tests share one header (the first test program builds it, the others
# reuse it): every test program is built with the same flags.
option(MENDREL_PCH "Precompile the Qt and GoogleTest headers" ON)

# ccache caches a file built against a precompiled header only when it may
# overlook the defines and times that header records, and the header's own
# fresh timestamps.
if(MENDREL_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(MENDREL_PCH_QT_CORE
  <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QImage> <QPainter> <QPainterPath>
  <QPointF> <QSettings> <QString> <QStringList>)
set(MENDREL_PCH_QT_WIDGETS ${MENDREL_PCH_QT_CORE}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QDoubleSpinBox>
  <QFormLayout> <QHBoxLayout> <QLabel> <QLineEdit> <QPushButton> <QSpinBox> <QTimer>
  <QVBoxLayout> <QWidget>)
set(MENDREL_PCH_TEST <gtest/gtest.h> ${MENDREL_PCH_QT_WIDGETS} <QTemporaryDir>)

function(mendrel_precompile target kind)
  if(NOT MENDREL_PCH)
    return()
  endif()
  if(kind STREQUAL "TEST")
    get_property(first GLOBAL PROPERTY MENDREL_PCH_TEST_TARGET)
    if(first)
      target_precompile_headers(${target} REUSE_FROM ${first})
      return()
    endif()
    set_property(GLOBAL PROPERTY MENDREL_PCH_TEST_TARGET ${target})
  endif()
  target_precompile_headers(${target} PRIVATE ${MENDREL_PCH_${kind}})
endfunction()
