#pragma once
// TemplateList: the object templates, icons and materials the scene hands to the game.
// Every field is set in the scene; arrays of icons run parallel to the skin key tables.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Prefab;
class Material;
class Texture;
}  // namespace engine

class TemplateList : public engine::Component {
public:
    ENGINE_COMPONENT(TemplateList)
    using Template = std::shared_ptr<engine::Prefab>;
    using MaterialRef = std::shared_ptr<engine::Material>;
    using Image = std::shared_ptr<engine::Texture>;

    static inline TemplateList* instance = nullptr;

    std::vector<Template> maps;  // indexed by level number
    std::vector<Template> knifes;
    MaterialRef deadMaterial;
    Template rocket;
    Template explosionMiniBoss;
    std::vector<Image> knifeRare1Icon, knifeRare2Icon, knifeRare3Icon, gloveIcon;
    Template hitEffect;
    Template hitKeyEffect;
    Template gasBoxExplosion;
    Template explosionTNT;
    Template explosionBoss;
    Template gloveBullet;
    Template gloveHitEffect, gloveEnemyEffect;
    Template TNTBullet;
    Template soulObject;
    std::vector<MaterialRef> faceDefaultMaterial;  // one per face slot
    std::vector<Template> small_Enemy, big_Enemy;
    std::vector<MaterialRef> skyBoxTheme;

    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Routine warmEnemies();
};
