# Precompiled headers: the Qt headers that most files of the widget library
# include are parsed once instead of once per file.
#   mendrel_precompile(target)
# Only there. The core library includes little of Qt, and forcing Qt's keyword
# macros (slots, emit) on every one of its files breaks names such as `slots`.
# The test programs go without: GCC takes a precompiled header only where every
# -D matches, so each program (with its own scratch folder define) would build
# its own, which costs more than it saves over their few files each; and GCC 12
# then reports the standard library's own string copies as out of bounds,
# warnings it keeps quiet in headers it reads as system headers.
option(MENDREL_PCH "Precompile the Qt headers of the widget library" ON)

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

function(mendrel_precompile target)
  if(MENDREL_PCH)
    target_precompile_headers(${target} PRIVATE ${MENDREL_PCH_QT_WIDGETS})
  endif()
endfunction()
