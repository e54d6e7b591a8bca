#pragma once
// Where the shop's catalog lives.
#include <QString>

namespace zorncad::catalog::ui {

// The folder "Mendrel Catalog" of the writable data folder, created with its
// parents when missing. std::runtime_error when it cannot be created.
QString catalog_dir();

}  // namespace zorncad::catalog::ui
