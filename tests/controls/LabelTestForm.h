// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Form.h"
#include "ModuleRecords.h"
#include "Reader.h"

#include <memory>

// A window holding the one label its design describes, read from a design
// written by the test.
class LabelTestForm
{
public:
    // properties: the label's own design lines; formProperties: the window's.
    LabelTestForm(const QByteArray& className, const QByteArray& properties,
                  const QByteArray& formProperties = QByteArray())
        : m_form(std::make_unique<quilmo::platform::TForm>(nullptr))
    {
        const QByteArray design = "object Form1: TForm\n  Width = 300\n  Height = 300\n" + formProperties +
                                  "  object Label1: " + className + "\n" + properties + "  end\nend\n";
        quilmo::platform::TReader(design, quilmo::platform::HInstance()).ReadRootComponent(m_form.get());
    }

    quilmo::platform::TForm* form() const { return m_form.get(); }
    template <typename T> T* label() const { return m_form->component<T>(QStringLiteral("Label1")); }

private:
    std::unique_ptr<quilmo::platform::TForm> m_form;
};
