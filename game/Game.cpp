/*
 * Applies Rules to one worm and one blob and keeps the score. After a Tick the worm survives, the
 * caller draws and then calls CompleteTick, which reopens the key gate. KeyDown closes that gate.
 */
#include "game/Game.h"

#include "game/NextRandom.h"

#include <utility>

Game::Game() : random_(NextRandom) {}

Game::Game(RandomSource random) : random_(std::move(random)) {}

void Game::NewGame() {
    TheWorm.Reset();
    PlaceBlob();
    Score = 0;
    DrawAll = true;
}

void Game::Continue() {
    DrawAll = true;
}

TickReport Game::Tick() {
    TickReport report{};
    TheWorm.Move();
    // Lowered before the meal is tested, so a blob placed at 50 and eaten next tick scores 49.
    Rules::LowerValue(TheBlob);
    if (Rules::LeavesBoard(TheWorm, TheBoard)) {
        report.Outcome = TickOutcome::DiedAtWall;
        return report;
    }
    report.Outcome = TickOutcome::Moved;
    if (Rules::Eats(TheWorm, TheBlob)) {
        Score += TheBlob.Value;
        PlaceBlob();
        Rules::GrowAfterMeal(TheWorm);
        DrawAll = true;
        report.Outcome = TickOutcome::Ate;
        report.Ate = true;
    }
    if (TheWorm.HitsItself()) {
        // Replaces Ate as the outcome, while report.Ate still records the meal.
        report.Outcome = TickOutcome::DiedOnItself;
        return report;
    }
    return report;
}

void Game::CompleteTick() {
    DrawAll = false;
    KeyTaken = false;
}

void Game::KeyDown(std::uint16_t key) {
    Rules::SteerOnce(TheWorm, key, KeyTaken);
}

void Game::PlaceBlob() {
    Rules::PlaceBlob(TheBlob, TheWorm, TheBoard, random_);
}
