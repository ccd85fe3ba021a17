// Small form definitions built in the tests, and routines that record the
// events they are given.
#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/program.hpp"
#include "runtime/routines.hpp"

namespace testforms {

struct Comp {
    QString kind;
    int id = 0;
    int left = 0, top = 0, width = 80, height = 20;
    std::vector<std::pair<int, QString>> events;  // event number, routine
    QJsonObject properties;
    bool tabStop = false;
    int tabIndex = 0;
    int parent = 0;
    bool visible = true;
};

struct Form {
    int id = 1;
    int selfId = 1000;
    int width = 300, height = 200;
    std::vector<std::pair<int, QString>> events;
    std::vector<Comp> components;
    QJsonObject settings;  // merged over the defaults (sizable, centred, Esc closes)
};

std::string ToJson(const Form& form);
// Makes these the forms of the next RuntimeStartup.
void UseForms(const std::vector<Form>& forms);

// One recorded event: which recorder ran, with what.
struct Record {
    int slot;
    rt::EventArgs args;
};
// Routines named "Record0" ... "Record15": each appends to Log() and gives
// the answer set for its slot.
constexpr int kRecorders = 16;
QString Recorder(int slot);
void RegisterRecorders();
std::vector<Record>& Log();
std::vector<int> Slots();  // the slots of Log(), in order
void SetAnswer(int slot, rt::Answer answer);
// Clears the log and the answers.
void ResetRecorders();

}  // namespace testforms
