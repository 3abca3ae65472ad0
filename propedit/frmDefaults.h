#pragma once

#include "EditorFlow.h"
#include "game/WindowDocuments.h"

#include <QList>
#include <QWidget>
#include <cstdint>
#include <span>

class QPushButton;
class TextBox;

// The new player defaults editor: the minimum and maximum of 13 attributes of a new player,
// the 26 lines of "Defaults.dat". Each value has a box and a spin control whose arrows step
// it by one; OK writes the file and hides the window.
class frmDefaults final : public QWidget {
    Q_OBJECT
public:
    explicit frmDefaults(const DataFolder& folder, QWidget* parent = nullptr);

    void formLoad();

private:
    struct Side;
    struct Row;
    static std::span<const Row> rows();

    void spin_clicked(const Side& side, int step);
    void cmdOk_clicked();
    void showValues();

    // Each change of a box is an edit of its value.
    DefaultsDocument m_defaults;
    EditorFlow m_flow;
    QPushButton* cmdOk = nullptr;

    TextBox* txtMinAge = nullptr;
    TextBox* txtMaxAge = nullptr;
    TextBox* txtMinCharm = nullptr;
    TextBox* txtMaxCharm = nullptr;
    TextBox* txtMinConstitution = nullptr;
    TextBox* txtMaxConstitution = nullptr;
    TextBox* txtMinDexterity = nullptr;
    TextBox* txtMaxDexterity = nullptr;
    TextBox* txtMinHealth = nullptr;
    TextBox* txtMaxHealth = nullptr;
    TextBox* txtMinHeight = nullptr;
    TextBox* txtMaxHeight = nullptr;
    TextBox* txtMinIntelligence = nullptr;
    TextBox* txtMaxIntelligence = nullptr;
    TextBox* txtMinMAXHealth = nullptr;
    TextBox* txtMaxMaxHealth = nullptr;
    TextBox* txtMinMAXHitpoints = nullptr;
    TextBox* txtMaxMAXHitpoints = nullptr;
    TextBox* txtMinPocketMoney = nullptr;
    TextBox* txtMaxPocketMoney = nullptr;
    TextBox* txtMinStrength = nullptr;
    TextBox* txtMaxStrength = nullptr;
    TextBox* txtMinWeight = nullptr;
    TextBox* txtMaxWeight = nullptr;
    TextBox* txtMinWisdom = nullptr;
    TextBox* txtMaxWisdom = nullptr;

    // The stored values of the integer rows, in the order of the file's lines; the two
    // heights live only in their boxes.
    std::int16_t MinAge = 0;
    std::int16_t MaxAge = 0;
    std::int16_t MinCharm = 0;
    std::int16_t MaxCharm = 0;
    std::int16_t MinConstitution = 0;
    std::int16_t MaxConstitution = 0;
    std::int16_t MinDexterity = 0;
    std::int16_t MaxDexterity = 0;
    std::int16_t MinHealth = 0;
    std::int16_t MaxHealth = 0;
    std::int16_t MinIntelligence = 0;
    std::int16_t MaxIntelligence = 0;
    std::int16_t MinMAXHealth = 0;
    std::int16_t MaxMaxHealth = 0;
    std::int16_t MinMAXHitpoints = 0;
    std::int16_t MaxMAXHitpoints = 0;
    std::int16_t MinPocketMoney = 0;
    std::int16_t MaxPocketMoney = 0;
    std::int16_t MinStrength = 0;
    std::int16_t MaxStrength = 0;
    std::int16_t MinWeight = 0;
    std::int16_t MaxWeight = 0;
    std::int16_t MinWisdom = 0;
    std::int16_t MaxWisdom = 0;
};
