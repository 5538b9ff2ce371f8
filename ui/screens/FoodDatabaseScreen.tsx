// Filled in with the food database interface.
export function FoodDatabaseScreen() {
  return null;
}
