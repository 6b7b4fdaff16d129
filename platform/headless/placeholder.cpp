// Placeholder until the headless toolkit lands.
