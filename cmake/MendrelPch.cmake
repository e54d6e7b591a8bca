# Precompiled headers: the Qt and GoogleTest headers that most files of the
# widget library and of the tests include are parsed once per target instead
# of once per file.
#   mendrel_precompile(target QT_WIDGETS|TEST)
# Each target builds its own: GCC takes a precompiled header only where every
# -D matches, and each test program has its own scratch folder define. The
# core library has none: it includes little of Qt, and forcing Qt's keyword
# macros (slots, emit) on every one of its files breaks names such as `slots`.
option(MENDREL_PCH "Precompile the Qt and GoogleTest headers" ON)

# ccache caches a file built against a precompiled header only when it may
# overlook the defines and times that header records, and the header's own
# fresh timestamps.
if(MENDREL_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(MENDREL_PCH_QT_WIDGETS
  <QApplication> <QByteArray> <QCheckBox> <QColor> <QComboBox> <QDialog> <QDialogButtonBox>
  <QDir> <QDoubleSpinBox> <QFile> <QFileInfo> <QFormLayout> <QHBoxLayout> <QImage> <QLabel>
  <QLineEdit> <QPainter> <QPainterPath> <QPointF> <QPushButton> <QSettings> <QSpinBox> <QString>
  <QStringList> <QTimer> <QVBoxLayout> <QWidget>)
set(MENDREL_PCH_TEST <gtest/gtest.h> ${MENDREL_PCH_QT_WIDGETS} <QTemporaryDir>)

function(mendrel_precompile target kind)
  if(MENDREL_PCH)
    target_precompile_headers(${target} PRIVATE ${MENDREL_PCH_${kind}})
  endif()
endfunction()
