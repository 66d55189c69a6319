#pragma once

#include "tests/support/ScriptedPrompts.h"

#include <QPrinter>

namespace testsupport {

// Scripted prompts whose print dialog chooses "print to file": the job goes to a PDF file.
class PdfPrompts : public ScriptedPrompts
{
public:
    QString pdf;
    bool printDialog(QPrinter& printer) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return ScriptedPrompts::printDialog(printer);
    }
};

} // namespace testsupport
