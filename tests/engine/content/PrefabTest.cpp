/*
 * Feeds JSON prefabs, as text or as files written by the fixture, to the prefab loader,
 * instantiates them into the fixture's world and checks the nodes, component fields, references
 * and logged messages that come out. Data runs from JSON text to a plan held or fetched by a
 * Prefab, and from there to a fresh node tree for each instantiation. Much of the checking is
 * about sharing: one plan can serve many instances and many nested uses, so overrides and edits to
 * files must not leak between them. The tables of broken content separate problems found on
 * loading from those found only on instantiating.
 */
#include "engine/content/Prefab.h"

#include <glm/gtc/epsilon.hpp>

#include "ContentFixture.h"
#include "engine/content/TextAsset.h"

using namespace testing_content;

namespace {

// Compares each component within 1e-4, for results that went through a rotation or a transform and
// so may miss the exact value by a rounding error.
bool near(const vec3& a, const vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST_F(ContentTest, EveryFieldKindIsRead) {
    // The text is parsed straight from memory; the second argument only names it, which is how the
    // warning at the end can cite a file that was never written. Note that 7.0 is accepted for the
    // integer hp because it has no fractional part, while 2.5 for an integer is an error in the
    // table below.
    auto prefab = Prefab::fromText(R"({
      "components": [{"type": "Probe", "fields": {
        "flag": true, "hp": 7.0, "speed": 2.5, "precise": 0.125, "label": "boss",
        "size": [1, 2], "offset": [1, 2, 3], "rect": [1, 2, 3, 4],
        "turn": [0, 90, 0], "tint": "#ff000080", "mode": 2,
        "bits": [true, false, true], "ints": [3, -4], "floats": [0.5, 1], "names": ["a", null, "c"],
        "points": [[1, 0, 0], [0, 1, 0]],
        "stats": {"a": 5, "b": 1.5}, "waves": [{"a": 1}, {"b": 2}],
        "label2": "typo"
      }}]})",
                                   "Prefabs/Kinds.json");
    // ASSERT leaves the test at once, so the dereferences that follow never see a null; EXPECT
    // would carry on into them.
    ASSERT_TRUE(prefab);
    Node* n = instantiate(prefab);
    ASSERT_TRUE(n) << allErrors();
    auto* p = n->getComponent<Probe>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->hp, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_DOUBLE_EQ(p->precise, 0.125);
    EXPECT_EQ(p->label, "boss");
    EXPECT_EQ(p->size, vec2(1, 2));
    EXPECT_EQ(p->offset, vec3(1, 2, 3));
    EXPECT_EQ(p->rect, vec4(1, 2, 3, 4));
    // Checks the effect on a vector instead of the quaternion's numbers, since q and -q are the
    // same rotation and either would be correct.
    EXPECT_TRUE(near(p->turn * vec3(0, 0, 1), vec3(1, 0, 0)));  // yaw 90 turns +Z to +X
    EXPECT_FLOAT_EQ(p->tint.r, 1.f);
    EXPECT_FLOAT_EQ(p->tint.g, 0.f);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502, not exactly one
    // half.
    EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(p->mode, Probe::Mode::C);
    EXPECT_EQ(p->bits, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(p->ints, (std::vector<int>{3, -4}));
    EXPECT_EQ(p->floats, (std::vector<float>{0.5f, 1.f}));
    // A null among the strings becomes an empty string and keeps its place, so "c" stays at index
    // 2.
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(p->points, (std::vector<vec3>{{1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(p->stats.a, 5);
    EXPECT_FLOAT_EQ(p->stats.b, 1.5f);
    // The size must be asserted before indexing, as operator[] does not check its range.
    ASSERT_EQ(p->waves.size(), 2u);
    EXPECT_EQ(p->waves[0].a, 1);
    EXPECT_FLOAT_EQ(p->waves[1].b, 2.f);
    // A field the component does not know is a warning naming the place, not a failure.
    ASSERT_EQ(warnings.size(), 1u);
    // As exactly one warning was logged, every other key in the JSON was matched to a field.
    EXPECT_NE(warnings[0].find("Prefabs/Kinds.json: components[0].fields.label2"), std::string::npos) << warnings[0];
}

// Awake and onEnable must see fields and references already set, even references to nodes that
// come later in the file and references to components.
TEST_F(ContentTest, TreeIsBuiltWholeBeforeAnyHookRuns) {
    // Paths in fields start at the prefab root: "Body/Head" walks down by name, "." is the root
    // itself, "#1" is the child at index 1 counted from zero, and an empty path means no
    // reference. Rotation is given as four numbers x, y, z, w, here the identity, and the single
    // number for scale applies to all three axes.
    write("Prefabs/Enemy.json", R"({
      "tag": "Enemy", "layer": 8, "position": [1, 2, 3], "rotation": [0, 0, 0, 1], "scale": 2,
      "components": [{"type": "Probe", "fields": {
        "hp": 40, "target": "Body/Head", "other": "Weapon", "targets": [".", "Body", "#1", ""]}}],
      "children": [
        {"name": "Body", "children": [{"name": "Head", "tag": "Head", "position": [0, 5, 0]}]},
        {"name": "Weapon", "active": false,
         "components": [{"type": "Other", "fields": {"id": 9}}, {"type": "Probe", "fields": {"target": ".."}}]},
        {"name": "Disabled", "components": [{"type": "Probe", "enabled": false}]}
      ]})");
    auto prefab = Assets::load<Prefab>("Prefabs/Enemy");
    ASSERT_TRUE(prefab) << allErrors();
    EXPECT_EQ(prefab->file(), "Prefabs/Enemy.json");
    EXPECT_EQ(prefab->rootName(), "Enemy");  // the file's name when the root has none

    Node& map = world->create("Map");
    Node* e = instantiate(prefab, &map);
    ASSERT_TRUE(e) << allErrors();
    EXPECT_EQ(e->parent(), &map);
    EXPECT_EQ(e->name(), "Enemy");
    EXPECT_EQ(e->tag(), "Enemy");
    EXPECT_EQ(e->layer(), 8);
    EXPECT_EQ(e->localPosition(), vec3(1, 2, 3));
    EXPECT_EQ(e->localScale(), vec3(2));
    ASSERT_EQ(e->childCount(), 3);
    Node* head = e->find("Body/Head");
    ASSERT_TRUE(head);
    // Head is 5 up inside a root scaled by 2 and placed at (1, 2, 3), so its world height is 2 + 2
    // * 5 = 12. Body and Map add nothing.
    EXPECT_TRUE(near(head->position(), vec3(1, 12, 3)));

    auto* p = e->getComponent<Probe>();
    EXPECT_EQ(p->awakeCount, 1);
    EXPECT_EQ(p->enableCount, 1);
    // The values noted during awake are compared, not the fields as they are now: fields filled in
    // after the hook would look just the same by this point.
    EXPECT_EQ(p->hpAtAwake, 40);
    EXPECT_EQ(p->targetAtAwake, head);
    // Ref<Other>: the component on the node at the path, even though that node is inactive.
    EXPECT_EQ(p->otherAtAwake, e->find("Weapon")->getComponent<Other>());
    EXPECT_EQ(p->otherIdAtAwake, 9);
    ASSERT_EQ(p->targets.size(), 4u);
    EXPECT_EQ(p->targets[0].get(), e);
    EXPECT_EQ(p->targets[1].get(), e->find("Body"));
    // Children of the root are Body 0, Weapon 1 and Disabled 2, so "#1" is Weapon.
    EXPECT_EQ(p->targets[2].get(), e->find("Weapon"));
    // The empty path still takes up an element, which reads as null; the check for no errors at
    // the end shows that it is not treated as a broken path.
    EXPECT_FALSE(p->targets[3]);

    // An inactive child keeps its components asleep, with their fields already set; ".." leaves
    // the prefab root for the node it was instantiated under.
    Node* weapon = e->find("Weapon");
    EXPECT_FALSE(weapon->activeSelf());
    auto* wp = weapon->getComponent<Probe>();
    EXPECT_EQ(wp->awakeCount, 0);
    // Shows where paths start. Counted from Weapon, which owns this component, ".." would be the
    // Enemy root; counted from the prefab root it is Map.
    EXPECT_EQ(wp->target.get(), &map);
    weapon->setActive(true);
    // Awake was only put off: it runs inside setActive, without a world step in between.
    EXPECT_EQ(wp->awakeCount, 1);

    // A disabled component awakes but is not enabled.
    auto* dp = e->find("Disabled")->getComponent<Probe>();
    EXPECT_FALSE(dp->enabled());
    EXPECT_EQ(dp->awakeCount, 1);
    EXPECT_EQ(dp->enableCount, 0);

    // Every instance is its own tree with its own references.
    map.setLocalPosition(vec3(0, 0, 10));
    // The position is in world space. Map now sits at z = 10, so a local 50 would have put the
    // instance at 60.
    Node* e2 = instantiate(prefab, vec3(0, 0, 50), eulerToQuat(vec3(0, 180, 0)), &map);
    ASSERT_TRUE(e2) << allErrors();
    EXPECT_EQ(e2->parent(), &map);
    EXPECT_TRUE(near(e2->position(), vec3(0, 0, 50)));
    // The plan holds paths, not node pointers, as far as an instance can tell: the second tree's
    // target is its own Head, not the first tree's.
    EXPECT_EQ(e2->getComponent<Probe>()->target.get(), e2->find("Body/Head"));
    EXPECT_TRUE(errors.empty()) << allErrors();
}

TEST_F(ContentTest, NestedPrefabsWithOverrides) {
    // Blade carries two components of the same type so that an override has to pick one by index,
    // and Handle is there to be renamed.
    write("Prefabs/Knife.json", R"({
      "components": [{"type": "Probe", "fields": {"hp": 1, "label": "knife", "target": "Blade",
                                                   "stats": {"a": 1, "b": 2}}}],
      "children": [
        {"name": "Blade", "components": [{"type": "Other", "fields": {"id": 1}},
                                         {"type": "Other", "fields": {"id": 2}}]},
        {"name": "Handle"}
      ]})");
    // An override without a "path" applies to the root of the nested prefab, and "index" counts
    // from zero among components of the named type. The outer Probe refers to nodes that exist
    // only once both copies are in place, including Extra, which is added beside the nested
    // prefab.
    write("Prefabs/Hand.json", R"({
      "name": "Hand",
      "components": [{"type": "Probe", "fields": {"target": "Left/Blade", "other": "Right/Blade",
                                                  "targets": ["Right/Extra"]}}],
      "children": [
        {"prefab": "Prefabs/Knife", "name": "Left", "position": [-1, 0, 0]},
        {"prefab": "Prefabs/Knife", "name": "Right", "position": [1, 0, 0], "active": false,
         "overrides": [
           {"component": "Probe", "fields": {"hp": 5, "stats": {"b": 9}, "target": "../Left"}},
           {"path": "Blade", "component": "Other", "index": 1, "fields": {"id": 22}},
           {"path": "Handle", "name": "Grip", "scale": [2, 2, 2]}
         ],
         "components": [{"type": "Other", "fields": {"id": 100}}],
         "children": [{"name": "Extra"}]}
      ]})");
    Node* hand = instantiate(Assets::load<Prefab>("Prefabs/Hand"));
    ASSERT_TRUE(hand) << allErrors();
    ASSERT_EQ(hand->childCount(), 2);
    // Children keep the order of the JSON array, so the index tells the two copies apart.
    Node* left = hand->child(0);
    Node* right = hand->child(1);
    EXPECT_EQ(left->name(), "Left");
    EXPECT_EQ(left->localPosition(), vec3(-1, 0, 0));
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());

    // The untouched copy keeps the nested prefab's values; its paths stay relative to its root.
    auto* lp = left->getComponent<Probe>();
    EXPECT_EQ(lp->hp, 1);
    EXPECT_EQ(lp->label, "knife");
    // Written as plain "Blade" in the knife's file, this finds the Blade of its own copy, although
    // the other copy has one as well.
    EXPECT_EQ(lp->target.get(), left->find("Blade"));

    // The overridden copy: replaced fields, merged objects, a ".." out into the outer prefab.
    auto* rp = right->getComponent<Probe>();
    EXPECT_EQ(rp->hp, 5);
    EXPECT_EQ(rp->label, "knife");
    // Objects merge key by key: {"a": 1, "b": 2} overridden with {"b": 9} gives a = 1 and b = 9.
    // Replacing the whole object would have lost a.
    EXPECT_EQ(rp->stats.a, 1);
    EXPECT_FLOAT_EQ(rp->stats.b, 9.f);
    // The path given in the override starts at the root of the copy, Right: ".." goes up to Hand,
    // then "Left" goes down to its sibling.
    EXPECT_EQ(rp->target.get(), left);
    auto others = right->find("Blade")->getComponents<Other>();
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0]->id, 1);
    // Index 1 picks the second Other on Blade, 2 becoming 22, and the first keeps its id of 1.
    EXPECT_EQ(others[1]->id, 22);
    ASSERT_TRUE(right->find("Grip"));
    EXPECT_EQ(right->find("Grip")->localScale(), vec3(2));
    // Components and children given beside "prefab" come after the nested prefab's own.
    ASSERT_EQ(right->childCount(), 3);
    // Blade is child 0 and the renamed Handle child 1, which puts Extra at 2.
    EXPECT_EQ(right->child(2)->name(), "Extra");
    EXPECT_EQ(right->getComponent<Other>()->id, 100);

    // The outer prefab reaches into both copies by path.
    auto* hp = hand->getComponent<Probe>();
    EXPECT_EQ(hp->targetAtAwake, left->find("Blade"));
    // Right is inactive, and the reference into it is resolved all the same.
    EXPECT_EQ(hp->otherAtAwake, right->find("Blade")->getComponent<Other>());
    ASSERT_EQ(hp->targets.size(), 1u);
    EXPECT_EQ(hp->targets[0].get(), right->child(2));

    // The nested prefab itself is unchanged by the overrides applied to a copy of it.
    Node* plain = instantiate(Assets::load<Prefab>("Prefabs/Knife"));
    ASSERT_TRUE(plain);
    // The id is still 2, not the 22 written by the override, though this prefab was loaded after
    // Hand had used it.
    EXPECT_EQ(plain->find("Blade")->getComponents<Other>()[1]->id, 2);
    EXPECT_TRUE(errors.empty()) << allErrors();
}

// One row of the table. The prefab under test is always Prefabs/Bad; other files in the row are
// there for it to nest. All expected pieces must occur in the same error line, so that file, place
// and reason are known to be reported together.
struct BrokenCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // path -> text
    bool failsAtLoad;                                        // false: the prefab loads and instantiation fails
    std::vector<std::string> expected;                       // pieces of one logged error line
};

// Adds the parameter to the usual fixture. Each row runs with a newly constructed fixture object,
// as googletest does for every test.
class BrokenContent : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContent, FailsWithFileAndPlaceAndReturnsNull) {
    const BrokenCase& c = GetParam();
    // All the files must exist before the load below, because nested prefabs are looked up while
    // the outer one is loading.
    for (auto& [path, text] : c.files) write(path, text);
    auto prefab = Assets::load<Prefab>("Prefabs/Bad");
    if (c.failsAtLoad) {
        EXPECT_FALSE(prefab);
    } else {
        ASSERT_TRUE(prefab) << allErrors();
        // Without a parent, an instance becomes a top-level node, so an unchanged number of roots
        // shows that no half-built tree was left in the world.
        size_t before = world->roots().size();
        EXPECT_EQ(instantiate(prefab), nullptr);
        EXPECT_EQ(world->roots().size(), before) << "a failed instantiation leaves nothing behind";
    }
    bool found = false;
    for (auto& e : errors) {
        bool all = true;
        // Pieces are tested against one line at a time: two pieces spread over two different
        // errors do not count as a match. Further errors beside the matching one are allowed.
        for (auto& p : c.expected) all = all && e.find(p) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << c.what << "\nlogged:\n" << allErrors();
}

// As a whole file, Body is the root, so the path "Head" exists and "Head/Nose" does not. Placed in
// a children array, Body is itself a child, so "Body/Hed" gets as far as Body and fails on the
// last step.
const std::string kChild = R"({"name": "Body", "children": [{"name": "Head"}]})";

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenContent,
    ::testing::Values(
        BrokenCase{"JSON syntax",
                   {{"Prefabs/Bad.json", "{\n  \"name\": \"X\",\n}\n"}},
                   true,
                   {"Prefabs/Bad.json: ", "line 3, column 1"}},
        BrokenCase{"number too large for a double",
                   {{"Prefabs/Bad.json", R"({"scale": 1e400})"}},
                   true,
                   {"Prefabs/Bad.json: ", "number overflow"}},
        BrokenCase{"nested too deep",
                   {{"Prefabs/Bad.json", "{\"x\": " + std::string(300, '[') + std::string(300, ']') + "}"}},
                   true,
                   {"Prefabs/Bad.json: ", "nested deeper than 200 levels"}},
        BrokenCase{"not an object",
                   {{"Prefabs/Bad.json", "[1, 2]"}},
                   true,
                   {"Prefabs/Bad.json: expected a node object, got array"}},
        BrokenCase{"component without type",
                   {{"Prefabs/Bad.json", R"({"components": [{"fields": {}}]})"}},
                   true,
                   {"Prefabs/Bad.json: components[0]: a component needs a \"type\""}},
        BrokenCase{"misspelt node key",
                   {{"Prefabs/Bad.json", R"({"children": [{"postion": [0, 0, 0]}]})"}},
                   true,
                   {"Prefabs/Bad.json: children[0].postion: unknown key \"postion\""}},
        BrokenCase{"rotation of two numbers",
                   {{"Prefabs/Bad.json", R"({"rotation": [1, 2]})"}},
                   true,
                   {"Prefabs/Bad.json: rotation: expected [x, y, z] Euler degrees or [x, y, z, w]"}},
        BrokenCase{"layer out of range",
                   {{"Prefabs/Bad.json", R"({"children": [{}, {"layer": 40}]})"}},
                   true,
                   {"Prefabs/Bad.json: children[1].layer: layer 40 is outside 0..31"}},
        BrokenCase{"missing nested prefab",
                   {{"Prefabs/Bad.json", R"({"children": [{}, {"prefab": "Prefabs/Missing"}]})"}},
                   true,
                   {"Prefabs/Bad.json: children[1].prefab: nested prefab \"Prefabs/Missing\" was not found"}},
        BrokenCase{"broken nested prefab",
                   {{"Prefabs/Inner.json", R"({"scale": "big"})"},
                    {"Prefabs/Bad.json", R"({"children": [{"prefab": "Prefabs/Inner"}]})"}},
                   true,
                   {"Prefabs/Inner.json: scale: expected a number or an array of 3 numbers, got string"}},
        BrokenCase{"prefab that nests itself",
                   {{"Prefabs/Loop.json", R"({"children": [{"prefab": "Prefabs/Bad"}]})"},
                    {"Prefabs/Bad.json", R"({"children": [{"prefab": "Prefabs/Loop"}]})"}},
                   true,
                   {"Prefabs/Loop.json: children[0].prefab: ", "contains itself"}},
        BrokenCase{
            "override path not in the nested prefab",
            {{"Prefabs/Inner.json", kChild},
             {"Prefabs/Bad.json",
              R"({"children": [{"prefab": "Prefabs/Inner", "overrides": [{"path": "Head/Nose", "active": false}]}]})"}},
            true,
            {"Prefabs/Bad.json: children[0].overrides[0].path: no node \"Head/Nose\""}},
        BrokenCase{
            "override of a component the node lacks",
            {{"Prefabs/Inner.json", kChild},
             {"Prefabs/Bad.json",
              R"({"children": [{"prefab": "Prefabs/Inner", "overrides": [{"path": "Head", "component": "Probe"}]}]})"}},
            true,
            {"Prefabs/Bad.json: children[0].overrides[0].component: node \"Head\"", "no Probe"}},
        BrokenCase{
            "wrong field type",
            {{"Prefabs/Bad.json", R"({"children": [{"components": [{"type": "Probe", "fields": {"hp": "ten"}}]}]})"}},
            false,
            {"Prefabs/Bad.json: children[0].components[0].fields.hp: expected an integer, got a string"}},
        BrokenCase{"fraction for an integer",
                   {{"Prefabs/Bad.json", R"({"components": [{"type": "Probe", "fields": {"ints": [1, 2.5]}}]})"}},
                   false,
                   {"Prefabs/Bad.json: components[0].fields.ints[1]: expected an integer, got 2.5"}},
        BrokenCase{
            "wrong type inside a nested object",
            {{"Prefabs/Bad.json", R"({"components": [{"type": "Probe", "fields": {"waves": [{}, {"a": true}]}}]})"}},
            false,
            {"Prefabs/Bad.json: components[0].fields.waves[1].a: expected an integer, got boolean"}},
        BrokenCase{
            "wrong type given by an override is blamed on the overriding file",
            {{"Prefabs/Inner.json", R"({"components": [{"type": "Probe"}]})"},
             {"Prefabs/Bad.json",
              R"({"children": [{"prefab": "Prefabs/Inner", "overrides": [{"component": "Probe", "fields": {"speed": "fast"}}]}]})"}},
            false,
            {"Prefabs/Bad.json: children[0].overrides[0].fields.speed: expected a number"}},
        BrokenCase{
            "bad node path",
            {{"Prefabs/Bad.json",
              std::string(R"({"components": [{"type": "Probe", "fields": {"target": "Body/Hed"}}], "children": [)") +
                  kChild + "]}"}},
            false,
            {"Prefabs/Bad.json: components[0].fields.target: no node at \"Body/Hed\"", "no child \"Hed\""}},
        BrokenCase{
            "node path inside the nested prefab is blamed on it",
            {{"Prefabs/Inner.json", R"({"components": [{"type": "Probe", "fields": {"targets": [".", "#4"]}}]})"},
             {"Prefabs/Bad.json", R"({"children": [{"prefab": "Prefabs/Inner"}]})"}},
            false,
            {"Prefabs/Inner.json: components[0].fields.targets[1]: no node at \"#4\""}},
        BrokenCase{"path above the top",
                   {{"Prefabs/Bad.json", R"({"components": [{"type": "Probe", "fields": {"target": "../.."}}]})"}},
                   false,
                   {"Prefabs/Bad.json: components[0].fields.target: no node at \"../..\""}}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return "Case" + std::to_string(info.index); });

// A nested prefab's tree is shared by all its uses: an override must change only its own use.
TEST_F(ContentTest, OverridesOfOneNestedUseLeaveTheOthersAndThePrefabAlone) {
    write("Prefabs/Road.json",
          R"({"children": [{"name": "Sign", "components": [{"type": "Probe", "fields": {"hp": 1}}]},
                                                {"name": "Lamp", "tag": "Lamp"}]})");
    // The overridden use comes first, so a change written into the shared tree would show up in
    // the plain use after it. One override changes a component field and the other a node
    // property, covering both kinds.
    write("Prefabs/Street.json", R"({"children": [
      {"prefab": "Prefabs/Road", "overrides": [{"path": "Sign", "component": "Probe", "fields": {"hp": 5}},
                                               {"path": "Lamp", "tag": "Broken"}]},
      {"prefab": "Prefabs/Road"}]})");
    Node* street = instantiate(Assets::load<Prefab>("Prefabs/Street"));
    ASSERT_TRUE(street) << allErrors();
    EXPECT_EQ(street->child(0)->find("Sign")->getComponent<Probe>()->hp, 5);
    EXPECT_EQ(street->child(0)->find("Lamp")->tag(), "Broken");
    EXPECT_EQ(street->child(1)->find("Sign")->getComponent<Probe>()->hp, 1);
    EXPECT_EQ(street->child(1)->find("Lamp")->tag(), "Lamp");
    // Loaded last, after both uses were built, to catch overrides that reached the prefab itself.
    Node* road = instantiate(Assets::load<Prefab>("Prefabs/Road"));
    EXPECT_EQ(road->find("Sign")->getComponent<Probe>()->hp, 1);
    EXPECT_EQ(road->find("Lamp")->tag(), "Lamp");
}

// A deferred prefab reads its file each time it is built and keeps nothing in between.
TEST_F(ContentTest, DeferredPrefabReadsItsFileWhenBuilt) {
    // A missing file is noticed right here, with a null result and a logged error, not at the
    // first build.
    EXPECT_FALSE(Prefab::deferred("Prefabs/NoSuchMap"));
    EXPECT_TRUE(loggedError({"Prefabs/NoSuchMap"}));
    write("Prefabs/Map.json", R"({"name": "Map_7", "components": [{"type": "Probe", "fields": {"hp": 3}}]})");
    auto map = Prefab::deferred("Prefabs/Map");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->file(), "Prefabs/Map.json");
    Node* first = instantiate(map);
    ASSERT_TRUE(first) << allErrors();
    EXPECT_EQ(first->getComponent<Probe>()->hp, 3);
    // Each call reads and parses again, so two calls in a row give two different plans.
    EXPECT_NE(map->plan(), map->plan());  // not kept
    // The same Prefab object is used on purpose: the new hp must arrive without asking for the
    // prefab again.
    write("Prefabs/Map.json", R"({"components": [{"type": "Probe", "fields": {"hp": 9}}]})");
    EXPECT_EQ(instantiate(map)->getComponent<Probe>()->hp, 9);
    // Valid JSON of the wrong shape. The Prefab object stays usable after the edit, but building
    // from it fails, returns null and logs the place.
    write("Prefabs/Map.json", R"({"children": 4})");
    EXPECT_EQ(instantiate(map), nullptr);
    EXPECT_TRUE(loggedError({"Prefabs/Map.json", "children"}));
}

// Shared plans: the same file with the same text is parsed once, a changed file is read anew,
// a broken one still fails each time, and turning sharing off forgets them.
TEST_F(ContentTest, SharedPlansAreParsedOncePerText) {
    // This is a static switch, so it applies to prefabs in general and not just to the one below.
    // It is turned off again at the end.
    Prefab::sharePlans(true);
    write("Prefabs/Map.json", R"({"components": [{"type": "Probe", "fields": {"hp": 3}}]})");
    auto map = Prefab::deferred("Prefabs/Map");
    ASSERT_TRUE(map);
    auto first = map->plan();
    // The file is unchanged between the two calls, so both must give the very same plan, unlike
    // the deferred case without sharing.
    EXPECT_EQ(map->plan(), first);
    EXPECT_EQ(Assets::load<Prefab>("Prefabs/Map")->plan(), first) << "a loaded prefab of the same text shares it";
    write("Prefabs/Map.json", R"({"components": [{"type": "Probe", "fields": {"hp": 9}}]})");
    EXPECT_EQ(instantiate(map)->getComponent<Probe>()->hp, 9);
    write("Prefabs/Map.json", R"({"children": 4})");
    EXPECT_EQ(instantiate(map), nullptr);
    EXPECT_TRUE(loggedError({"Prefabs/Map.json", "children"}));
    // Without clearing, the error from the first failure would satisfy the check below and hide a
    // second failure that logged nothing.
    errors.clear();
    EXPECT_EQ(instantiate(map), nullptr);
    EXPECT_TRUE(loggedError({"Prefabs/Map.json", "children"}));
    write("Prefabs/Map.json", R"({"components": [{"type": "Probe", "fields": {"hp": 3}}]})");
    // Two other texts were read in between, yet the first plan comes back: the match goes by the
    // text, not by whatever was read last.
    EXPECT_EQ(map->plan(), first);
    Prefab::sharePlans(false);
    // The text is still the one that gave the first plan, so only the switch can account for a
    // different one.
    EXPECT_NE(map->plan(), first);
}

// An on-demand prefab costs nothing until it is first used, and from then on is kept: the file
// is read once, whatever happens to it later.
TEST_F(ContentTest, OnDemandPrefabIsReadAtFirstUseAndKept) {
    // As with a deferred prefab, a missing file gives null at once, although reading waits.
    EXPECT_FALSE(Prefab::onDemand("Prefabs/NoSuchEnemy"));
    write("Prefabs/Enemy.json", R"({"name": "small_3", "components": [{"type": "Probe", "fields": {"hp": 3}}]})");
    auto enemy = Prefab::onDemand("Prefabs/Enemy");
    ASSERT_TRUE(enemy);
    // Replaces the text between creation and first use. Asking for the name below counts as that
    // use, so it reads small_4 and keeps it.
    write("Prefabs/Enemy.json", R"({"name": "small_4", "components": [{"type": "Probe", "fields": {"hp": 4}}]})");
    EXPECT_EQ(enemy->name(), "small_4");  // not read before its first use
    // Broken from here on, so any second read would fail to build and log an error; the checks
    // below rely on that.
    write("Prefabs/Enemy.json", R"({"children": 4})");
    EXPECT_EQ(enemy->plan(), enemy->plan());
    EXPECT_EQ(instantiate(enemy)->getComponent<Probe>()->hp, 4);
    // Asking again for the same path gives the same object, even though its file could no longer
    // be parsed.
    EXPECT_EQ(Prefab::onDemand("Prefabs/Enemy"), enemy) << "the next scene load finds the same, already read";
    EXPECT_FALSE(loggedError({"Prefabs/Enemy.json"}));
}

TEST_F(ContentTest, NullPrefabAndTextAssets) {
    // The null needs its type here so that it is passed as a prefab pointer; the call returns null
    // without building anything.
    EXPECT_EQ(instantiate(std::shared_ptr<Prefab>()), nullptr);
    EXPECT_FALSE(Assets::load<Prefab>("Prefabs/Nothing"));

    write("Data/EnemyHPDataLevel.json", "[[1, 2], [3, 4]]");
    // The path is given without ".json", as for prefabs, and the text comes back exactly as
    // written, not parsed.
    auto table = Assets::load<TextAsset>("Data/EnemyHPDataLevel");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->text, "[[1, 2], [3, 4]]");
    EXPECT_FALSE(Assets::load<TextAsset>("Data/Missing"));
}

}  // namespace

namespace testing_content {

// A type this build does not carry is logged once and skipped, as a missing script would be:
// the rest of the tree loads, and a reference to that component reads as null.
TEST_F(ContentTest, UnknownComponentTypeIsLoggedAndSkipped) {
    // The unknown type stands before Other on the same node, to show that the components after it
    // still load, and appears on two nodes, to show that the second is not logged again.
    write("Prefabs/Future.json", R"({"name": "Root", "components": [{"type": "Probe"}],
        "children": [{"name": "Shop", "components": [{"type": "NotBuiltYet", "fields": {"x": 1}}, {"type": "Other"}]},
                     {"name": "Again", "components": [{"type": "NotBuiltYet"}]}]})");
    Node* root = instantiate(Assets::load<Prefab>("Prefabs/Future"));
    ASSERT_NE(root, nullptr) << allErrors();
    EXPECT_NE(root->getComponent<Probe>(), nullptr);
    Node* shop = root->find("Shop");
    ASSERT_NE(shop, nullptr);
    // The skipped component leaves no placeholder in the list: two are written in the file and one
    // is present.
    EXPECT_EQ(shop->components().size(), 1u);
    EXPECT_NE(shop->getComponent<Other>(), nullptr);
    EXPECT_TRUE(
        loggedError({"Prefabs/Future.json: children[0].components[0].type", "unknown component type \"NotBuiltYet\""}))
        << allErrors();
    size_t mentions = 0;
    // The comparison adds 1 for an error line that mentions the type and 0 otherwise, so this
    // counts lines.
    for (auto& e : errors) mentions += e.find("NotBuiltYet") != std::string::npos;
    EXPECT_EQ(mentions, 1u) << "said once per type\n" << allErrors();
}

}  // namespace testing_content
