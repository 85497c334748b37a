// Shared steps of the stand-in's tests: attaching, opening forms, writing and reading fields,
// and the form windows' titles as the pops see them through the window port.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapters/remedy_standin/remedy_standin.h"
#include "support/temp_environment.h"

namespace kova::test {

class RemedyStandinTest : public ::testing::Test {
  protected:
    std::unique_ptr<IRemedyApplication> Attach() {
        std::unique_ptr<IRemedyApplication> application;
        EXPECT_EQ(m_standin->GetRunningApplication(application), kComOk);
        return application;
    }

    static std::unique_ptr<IRemedyForm> Open(IRemedyApplication& application,
                                             const std::string& form = "Case Log",
                                             std::int32_t mode = 1) {
        std::unique_ptr<IRemedyForm> opened;
        EXPECT_EQ(application.OpenForm(0, "arserver", form, mode, 1, opened), kComOk);
        return opened;
    }

    static std::unique_ptr<IRemedyForm> Load(IRemedyApplication& application,
                                             const std::string& entryId,
                                             const std::string& form = "Case Log") {
        std::unique_ptr<IRemedyForm> loaded;
        EXPECT_EQ(application.LoadForm(0, "arserver", form, entryId, 4, 1, loaded), kComOk);
        return loaded;
    }

    static ComResult Write(IRemedyForm& form, const std::string& fieldId,
                           const std::string& value) {
        std::unique_ptr<IRemedyField> field;
        const ComResult code = form.GetField(fieldId, field);
        return Failed(code) ? code : field->PutValue(value);
    }

    static std::string Read(IRemedyForm& form, const std::string& fieldId) {
        std::unique_ptr<IRemedyField> field;
        std::string value;
        EXPECT_EQ(form.GetField(fieldId, field), kComOk);
        if (field) {
            EXPECT_EQ(field->GetValue(value), kComOk);
        }
        return value;
    }

    static std::string Name(IRemedyForm& form) {
        std::string name;
        EXPECT_EQ(form.GetName(name), kComOk);
        return name;
    }

    // Titles of the windows below the frame that have one, in visiting order.
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        m_standin->VisitChildWindows(m_standin->FindFrameWindow(), [&](RemedyWindow window) {
            const std::string title = m_standin->GetWindowTitle(window);
            if (!title.empty()) {
                titles.push_back(title);
            }
            return true;
        });
        return titles;
    }

    std::string ActiveTitle() { return m_standin->GetWindowTitle(m_standin->ActiveWindow()); }

    // The report's events of one kind, as readable lines.
    std::vector<std::string> Events(const std::string& what) const {
        std::vector<std::string> lines;
        for (const CStandinEvent& event : m_standin->Report()) {
            if (event.m_strWhat == what) {
                lines.push_back(FormatStandinEvent(event));
            }
        }
        return lines;
    }

    TempEnvironment m_env;
    std::shared_ptr<CRemedyStandin> m_standin = CRemedyStandin::Create();
};

}  // namespace kova::test
