/*
 * Asks for the birth year and keeps the answer in the preference store, where the presence of the
 * key alone means answered. awake claims the single instance and binds the confirm action, start
 * hides the panel or opens the picker, and confirmBirthYear stores the year, closes the panel and
 * runs onAnswered.
 */
#include "game/ui/BirthYearQuestion.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/Preferences.h"
#include "game/ui/ScrollingUI.h"

void BirthYearQuestion::fields(engine::Fields& f) {
    f("panel", panel);
    f.nodeRef("picker", [this](engine::Node* n) { picker = n ? n->getComponent<ScrollingVerticalUI>() : nullptr; });
    f("defaultYear", defaultYear);
}

bool BirthYearQuestion::answered() { return Preferences::store().hasKey(key); }

int BirthYearQuestion::birthYear() { return answered() ? Preferences::store().getInt(key) : 0; }

void BirthYearQuestion::awake() {
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    bindInvoke("confirmBirthYear", [this] { confirmBirthYear(); });
}

void BirthYearQuestion::start() {
    if (instance != this) return;
    engine::Node* p = panel.get();
    if (answered() || !p) {
        if (p) p->setActive(false);
        return;
    }
    p->setActive(true);
    if (ScrollingVerticalUI* list = picker.get()) {
        list->InitializeYears();
        // An offset from firstYear, not a year. SetDate takes no argument, so the offset has to be
        // written before it is called.
        list->yearsSet = defaultYear - ScrollingVerticalUI::firstYear;
        list->SetDate();
    }
}

void BirthYearQuestion::onDestroy() {
    if (instance == this) instance = nullptr;
}

void BirthYearQuestion::confirmBirthYear() {
    if (answered()) return;
    const int year = picker ? picker->currentYear() : 0;
    // A year below the list is not stored: once the key exists, the question would never open
    // again.
    if (year < ScrollingVerticalUI::firstYear) {
        engine::log::warn("BirthYearQuestion: no year on the marker; the question stays open");
        return;
    }
    auto& store = Preferences::store();
    store.setInt(key, year);
    store.flush();
    if (engine::Node* p = panel.get()) p->setActive(false);
    onAnswered.invoke();
}
