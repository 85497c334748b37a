// The objects the stand-in hands out: each names what it stands for (a form window, a field
// of one) and asks the stand-in, so that an object whose window has gone answers kComFail.
// Internal to the stand-in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adapters/remedy_standin/remedy_standin.h"

namespace kova {

// Counts itself among the live objects while it exists.
class CRemedyStandin::CObject {
  public:
    explicit CObject(std::shared_ptr<CRemedyStandin> standin) : m_standin(std::move(standin)) {
        ++m_standin->m_nLiveObjects;
    }
    ~CObject() { --m_standin->m_nLiveObjects; }
    // A copy would skip the counting constructor yet still count down when destroyed, so copying
    // is ruled out.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

  protected:
    std::shared_ptr<CRemedyStandin> m_standin;
};

class CRemedyStandin::CApplication final : public IRemedyApplication, CObject {
  public:
    using CObject::CObject;
    ComResult Login(const std::string& user, const std::string& password, std::int32_t,
                    std::int32_t& loginHandle) override {
        return m_standin->Login(user, password, loginHandle);
    }
    ComResult OpenForm(std::int32_t loginHandle, const std::string& server,
                       const std::string& formName, std::int32_t openMode, std::int32_t,
                       std::unique_ptr<IRemedyForm>& form) override {
        return m_standin->OpenForm(loginHandle, server, formName, openMode, form);
    }
    ComResult GetActiveForm(std::unique_ptr<IRemedyForm>& form) override {
        return m_standin->GetActiveForm(form);
    }
    ComResult LoadForm(std::int32_t loginHandle, const std::string& server,
                       const std::string& formName, const std::string& entryId,
                       std::int32_t openMode, std::int32_t,
                       std::unique_ptr<IRemedyForm>& form) override {
        return m_standin->LoadForm(loginHandle, server, formName, entryId, openMode, form);
    }
    ComResult GetLoginState(std::int32_t& state) override {
        return m_standin->GetLoginState(state);
    }
};

class CRemedyStandin::CForm final : public IRemedyForm, CObject {
  public:
    CForm(std::shared_ptr<CRemedyStandin> standin, RemedyWindow window)
        : CObject(std::move(standin)), m_hWindow(window) {}
    ComResult GetField(const std::string& fieldId, std::unique_ptr<IRemedyField>& field) override {
        return m_standin->GetField(m_hWindow, fieldId, field);
    }
    ComResult GetFieldByNumber(std::int32_t number, std::unique_ptr<IRemedyField>& field) override {
        // Field ids are strings, so number 8 becomes "8" and reaches the same field as
        // GetField("8").
        return m_standin->GetField(m_hWindow, std::to_string(number), field);
    }
    ComResult GiveFieldFocus(const std::string& fieldId) override {
        return m_standin->GiveFieldFocus(m_hWindow, fieldId);
    }
    ComResult SaveAsNewEntry(std::string& entryId) override {
        return m_standin->SaveAsNewEntry(m_hWindow, entryId);
    }
    ComResult SaveChanges() override { return m_standin->SaveChanges(m_hWindow); }
    ComResult Query(const std::string& qualification,
                    std::unique_ptr<IRemedyQueryResultList>& results) override {
        return m_standin->Query(m_hWindow, qualification, results);
    }
    ComResult GetName(std::string& name) override { return m_standin->GetName(m_hWindow, name); }
    ComResult BringForward() override { return m_standin->BringForward(m_hWindow); }

  private:
    RemedyWindow m_hWindow;
};

// Stores no value: each read or write goes to the window's current fields. Two objects for the
// same field therefore agree, and one obtained before the field was first written sees the value
// afterwards.
class CRemedyStandin::CField final : public IRemedyField, CObject {
  public:
    CField(std::shared_ptr<CRemedyStandin> standin, RemedyWindow window, std::string fieldId)
        : CObject(std::move(standin)), m_hWindow(window), m_strFieldId(std::move(fieldId)) {}
    ComResult GetValue(std::string& value) override {
        return m_standin->GetValue(m_hWindow, m_strFieldId, value);
    }
    ComResult PutValue(const std::string& value) override {
        return m_standin->PutValue(m_hWindow, m_strFieldId, value);
    }

  private:
    RemedyWindow m_hWindow;
    std::string m_strFieldId;
};

class CRemedyStandin::CQueryResultEntry final : public IRemedyQueryResultEntry, CObject {
  public:
    CQueryResultEntry(std::shared_ptr<CRemedyStandin> standin, std::string entryId)
        : CObject(std::move(standin)), m_strEntryId(std::move(entryId)) {}
    // Answers from its own copy of the id, so it still succeeds after the queried window has
    // closed.
    ComResult GetEntryId(std::string& entryId) override {
        entryId = m_strEntryId;
        return kComOk;
    }

  private:
    std::string m_strEntryId;
};

// The ids that matched when the query ran.
class CRemedyStandin::CQueryResultList final : public IRemedyQueryResultList, CObject {
  public:
    // The ids are fixed here, so entries saved later don't appear and the count stays the same
    // between GetCount and GetEntry.
    CQueryResultList(std::shared_ptr<CRemedyStandin> standin, std::vector<std::string> ids)
        : CObject(std::move(standin)), m_ids(std::move(ids)) {}
    ComResult GetCount(std::int32_t& count) override {
        count = static_cast<std::int32_t>(m_ids.size());
        return kComOk;
    }
    ComResult GetEntry(std::int32_t position,
                       std::unique_ptr<IRemedyQueryResultEntry>& entry) override {
        entry.reset();
        // Positions count from 1. With two ids, 1 and 2 are valid while 0 and 3 fail, and entry
        // stays null. Testing for less than 1 first also keeps negative numbers away from the
        // unsigned cast.
        if (position < 1 || static_cast<std::size_t>(position) > m_ids.size()) {
            return kComFail;
        }
        entry = std::make_unique<CQueryResultEntry>(m_standin, m_ids[position - 1]);
        return kComOk;
    }

  private:
    std::vector<std::string> m_ids;
};

}  // namespace kova
