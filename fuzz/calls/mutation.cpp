/*
 * Makes a new program either by a series of random edits to one program or by joining the head of
 * one to the tail of another. Every choice comes from a Dice made from the seed, so one build
 * repeats its result for the same programs and seed. Arguments are drawn by the letters of an
 * action's signature, which keeps new steps in the form that the action reads. Both ways end by
 * cutting the program to its greatest length.
 */
#include "calls/mutation.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <random>

#include "calls/actions.h"

namespace dravix::fuzz {
namespace {

constexpr size_t kMostSteps = 60;
constexpr size_t kMostChanges = 30;  // many, as a run costs much the same whatever its length

constexpr double kOddWholes[] = {INT_MIN, INT_MIN + 1, -65536,  -1000,   -128,        -100,   -2,    -1,
                                 100,     128,         255,     256,     600,         4096,   32767, 32768,
                                 65535,   65536,       1 << 24, 1 << 30, INT_MAX - 1, INT_MAX};
constexpr double kOddReals[] = {NAN, INFINITY, -INFINITY, DBL_MAX, -DBL_MAX, DBL_TRUE_MIN, 1e-9, 0.001, 1e10, -0.5};

class Dice {
public:
    explicit Dice(unsigned seed) : m_random(seed) {}

    // The count must not be 0, so among() needs a range that is not empty.
    size_t below(size_t count) { return m_random() % count; }
    bool oneIn(size_t count) { return below(count) == 0; }
    auto& among(auto&& range) { return range[below(std::size(range))]; }

    double whole()
    {
        // The default covers two of the six cases and mostly gives 1, as many arguments are flags
        // or null markers.
        switch (below(6)) {
        case 0: return among(kOddWholes);
        case 1: return static_cast<double>(below(320));
        case 2: return static_cast<double>(below(64));
        case 3: return static_cast<double>(below(9));
        default: return oneIn(4) ? 0 : 1;
        }
    }

    // A third each: odd values, wholes, and hundredths from 0 to 1.99.
    double real() { return oneIn(3) ? among(kOddReals) : oneIn(2) ? whole() : static_cast<double>(below(200)) / 100; }

private:
    std::mt19937 m_random;
};

// Most are of the size of a preview.
void addRectangle(std::vector<double>& arguments, Dice& dice)
{
    const double left = dice.below(50), top = dice.below(70);
    // The order is left, top, right, bottom. Replacing single edges can also turn a rectangle
    // inside out.
    for (const double edge : {left, top, left + dice.below(60), top + dice.below(80)})
        arguments.push_back(dice.oneIn(6) ? dice.whole() : edge);
}

std::vector<double> argumentsFor(const Action& action, Dice& dice)
{
    std::vector<double> arguments;
    // A letter draws one number, except 'R', which falls to the default and draws four.
    for (const char kind : action.signature) {
        switch (kind) {
        case 'n': arguments.push_back(dice.whole()); break;
        case 'r': arguments.push_back(dice.real()); break;
        case 'c': arguments.push_back(static_cast<double>(dice.below(32))); break;
        case 'p': arguments.push_back(dice.oneIn(8)); break;
        default: addRectangle(arguments, dice);
        }
    }
    return arguments;
}

void moveIntoEvent(Step& step, Dice& dice)
{
    step.event = dice.oneIn(3) ? "any" : dice.among(kEventNames);
    step.eventsToSkip = static_cast<int>(dice.below(step.event == "any" ? 20 : 3));
}

Step newStep(Dice& dice)
{
    const Action* action = &dice.among(dice.oneIn(4) ? otherActions() : interfaceMembers());
    // Gets are the greater part of the interface, and the least likely to break it.
    if (action->name.starts_with("get_"))
        action = &dice.among(interfaceMembers());

    Step step{std::string(action->name), argumentsFor(*action, dice)};
    if (dice.oneIn(4))
        moveIntoEvent(step, dice);
    return step;
}

void changeOnce(Program& program, Dice& dice)
{
    // An empty program has no step to change, so it can only gain one.
    if (program.empty() || !dice.oneIn(3)) {
        program.insert(program.begin() + dice.below(program.size() + 1), newStep(dice));
        return;
    }
    Step& step = dice.among(program);
    switch (dice.below(5)) {
    // The name must belong to an action. parseProgram and newStep see to that.
    case 0: step.arguments = argumentsFor(*findAction(step.name), dice); break;
    case 1: moveIntoEvent(step, dice); break;
    case 2: program.insert(program.begin() + dice.below(program.size() + 1), Step(step)); break;
    default: program.erase(program.begin() + (&step - program.data()));
    }
}

Program shortened(Program program, Dice& dice)
{
    // Steps go from random places, so late ones survive as often as early ones.
    while (program.size() > kMostSteps)
        program.erase(program.begin() + dice.below(program.size()));
    return program;
}

}  // namespace

Program mutate(Program program, unsigned seed)
{
    Dice dice(seed);
    for (size_t changes = 1 + dice.below(kMostChanges); changes > 0; --changes)
        changeOnce(program, dice);
    return shortened(program, dice);
}

Program splice(Program start, const Program& end, unsigned seed)
{
    Dice dice(seed);
    start.resize(dice.below(start.size() + 1));
    start.insert(start.end(), end.begin() + dice.below(end.size() + 1), end.end());
    return shortened(start, dice);
}

}  // namespace dravix::fuzz
