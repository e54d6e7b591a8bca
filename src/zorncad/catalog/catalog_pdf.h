#pragma once
// The catalog PDF: US Letter, twelve designs a page (three across, four down),
// each cell with its thumbnail, name, category, size and price, under a header
// with the shop's name, phone, e-mail and the page number.
#include <QSettings>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "zorncad/catalog/catalog_folder.h"
#include "zorncad/files/pdf_ops.h"

namespace zorncad::catalog {

// The shop's details that the header prints, from the settings keys "co_name",
// "co_phone" and "co_email" (empty when unset).
struct Company {
    QString name;
    QString phone;
    QString email;
};
Company company_block(const QSettings& settings);

// The size text of a design w x h inches in the drawing's display unit;
// no function: no size is printed.
using SizeText = std::function<QString(double w_in, double h_in)>;
// The pixel size of a picture file; an empty size when it cannot be read.
using PictureSize = std::function<QSize(const QString& path)>;

// Letter, portrait, 200 dpi, half-inch margins, titled "Design Catalog".
files::PdfLayout catalog_pdf_layout();

// The pages of the catalog for `items` on a printable area of `area` device
// pixels: the items grouped by category in code point order, each group in its
// given order, cells running on across groups and pages. No item: one page
// saying "Catalog is empty".
std::vector<files::PdfPage> catalog_pdf_pages(const std::vector<Item>& items, const Company& company,
                                              const SizeText& size_text, QSize area, const PictureSize& picture_size);

// The header size of a picture file read without decoding it.
QSize picture_file_size(const QString& path);

// Writes the catalog PDF to `path` (replaced atomically); throws as replay_pdf.
void write_catalog_pdf(const QString& path, const std::vector<Item>& items, const Company& company,
                       const SizeText& size_text);

}  // namespace zorncad::catalog
