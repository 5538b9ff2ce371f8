import { Component, type ReactNode } from 'react';
import { navigateTo } from './navigation';

interface ScreenErrorBoundaryState {
  failed: boolean;
}

/**
 * Keeps a screen that throws while it is shown from taking the window with it: the header and
 * the navigation stay, the content area says so and offers the way back to the home screen.
 * Nothing is saved from here; the shared state and the files stay as they were.
 */
export class ScreenErrorBoundary extends Component<{ children?: ReactNode }, ScreenErrorBoundaryState> {
  state: ScreenErrorBoundaryState = { failed: false };

  static getDerivedStateFromError(): ScreenErrorBoundaryState {
    return { failed: true };
  }

  componentDidCatch(error: unknown): void {
    console.error('Error showing the screen:', error);
  }

  private backToHome = () => {
    navigateTo('/');
    // On the home screen itself the path stays the same, so the boundary tries it afresh here.
    this.setState({ failed: false });
  };

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div className="screen-error" role="alert">
        <p>This screen could not be shown.</p>
        <button type="button" onClick={this.backToHome}>
          Back to Home
        </button>
      </div>
    );
  }
}
